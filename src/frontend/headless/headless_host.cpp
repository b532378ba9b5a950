/*
 * Virtual time moves only in sleepUntil, which jumps straight to the earliest of the deadline, the
 * next timed press and the next idle press. A press that comes first is handed to the console and
 * ends the sleep early, leaving the program to read it and sleep again.
 */
#include "frontend/headless/headless_host.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zr::frontend {

namespace {
constexpr Micros kNever = std::numeric_limits<Micros>::max();
}  // namespace

HeadlessHost::HeadlessHost(Micros timeOfDayAtStart) : start_(timeOfDayAtStart % kMicrosPerDay) {}

void HeadlessHost::pressAt(Micros when, KeyPress press) {
  // upper_bound keeps presses scripted for the same time in the order they were added.
  const auto at = std::upper_bound(timed_.begin(), timed_.end(), when,
                                   [](Micros t, const Timed& e) { return t < e.when; });
  timed_.insert(at, Timed{when, press});
}

void HeadlessHost::pressWhenIdle(KeyPress press, Micros delay) {
  idle_.push_back({delay, press});
}

void HeadlessHost::deliver(KeyPress press) {
  lastScripted_ = now_;
  console_->pressKey(press);  // wakes this sleep
}

void HeadlessHost::sleepUntil(Micros deadline) {
  if (console_ == nullptr && !scriptDone()) {
    throw std::logic_error(
        "HeadlessHost: key presses are scripted but no console is attached to receive them");
  }
  // Uses up the pending wake and returns without moving time.
  if (woken_.exchange(false)) return;  // a press arrived since the last sleep, as a real sleep
  deadline = std::max(deadline, now_);
  // The scripted press due first ends the sleep (a timed one when both are due at once).
  const Micros timedAt = timed_.empty() ? kNever : std::max(now_, timed_.front().when);
  // With the last scripted press at 200000 and a delay of 50000 this is due at 250000, or at once
  // if time is already past that.
  const Micros idleAt = idle_.empty() || console_->keyWaiting()
                            ? kNever
                            : std::max(now_, lastScripted_ + idle_.front().delay);
  if (timedAt <= deadline && timedAt <= idleAt) {
    now_ = timedAt;
    const KeyPress press = timed_.front().press;
    timed_.pop_front();
    deliver(press);
  } else if (idleAt <= deadline) {
    now_ = idleAt;
    const KeyPress press = idle_.front().press;
    idle_.pop_front();
    deliver(press);
  } else {
    now_ = deadline;
  }
  // Clears the wake that the delivered press may have caused, or the next sleep would return at
  // once.
  woken_ = false;
  if (now_ > limit_) throw ProgramExit{};
}

void HeadlessHost::present(const ScreenState& screen) {
  presented_ = screen;
  ++presentCount_;
}

}  // namespace zr::frontend
