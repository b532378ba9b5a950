/*
 * Gives program time, time of day and interruptible sleeps, all derived from the steady clock
 * passed through the hold and then the rate. One mutex guards the hold and the wake-up flag;
 * whoever changes the state a sleeper checks does so under it and then notifies, so no change
 * slips in between a sleeper's check and its wait.
 */
#include "frontend/common/real_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace zr::frontend {

namespace {

Micros steadyNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

Micros realTimeOfDay() {
  using namespace std::chrono;
  // One reading supplies both the seconds and the microseconds, so they belong together:
  // 01:02:03.5 gives 3,723,500,000.
  const auto wall = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto micros = duration_cast<microseconds>(wall.time_since_epoch()).count() % 1'000'000;
  const Micros sinceMidnight =
      ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * Micros{1'000'000} + micros;
  return sinceMidnight % kMicrosPerDay;  // a leap second folds into the last one
}

}  // namespace

RealClock::RealClock(double rate) {
  setRate(rate);
}

void RealClock::setRate(double rate) {
  scale_.rate = rate;
  if (rate != 1) {
    // Both origins get the same reading, so program time goes on from the current steady time and
    // only its pace changes. No lock is taken here.
    scale_.realOrigin = scale_.programOrigin = steadyNow();
    dayOrigin_ = realTimeOfDay();
  }
}

Micros RealClock::now() const {
  const std::lock_guard lock(mutex_);
  return nowLocked();
}

// The caller must hold mutex_, which cannot be locked a second time by the same thread.
Micros RealClock::nowLocked() const {
  return scale_.programAt(hold_.running(steadyNow()));
}

Micros RealClock::timeOfDay() const {
  const std::lock_guard lock(mutex_);
  if (scale_.rate == 1) {
    const Micros real = steadyNow();
    const Micros heldFor = real - hold_.running(real);
    // The time spent held is taken off the wall clock. Just after midnight that can go below zero,
    // and % keeps the sign, hence the added day: 2 s after midnight less 5 s held gives 23:59:57.
    return ((realTimeOfDay() - heldFor) % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay;
  }
  return (dayOrigin_ + (nowLocked() - scale_.programOrigin)) % kMicrosPerDay;
}

void RealClock::sleepUntil(Micros deadline) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (exit_) throw ProgramExit{};
    if (hold_.held()) {
      wakeup_.wait(lock, [this] { return !hold_.held() || exit_.load(); });
      continue;
    }
    const auto remaining = scale_.realWait(deadline - nowLocked());
    // A wake() that came before this sleep ends it at once.
    if (remaining <= 0 || woken_) break;
    const bool ended = wakeup_.wait_for(lock, std::chrono::microseconds(remaining),
                                        [this] { return woken_ || exit_.load() || hold_.held(); });
    // When a hold ended the wait, go round again: the loop waits for the release and then works
    // out afresh what is left.
    if (!ended || !hold_.held()) break;  // the deadline, a wake-up or an exit request
  }
  // One sleep uses up the wake-up, however many came before it; an exit request is never cleared.
  woken_ = false;
  if (exit_) throw ProgramExit{};
}

void RealClock::hold() {
  {
    const std::lock_guard lock(mutex_);
    hold_.hold(steadyNow());
  }
  wakeup_.notify_all();
}

void RealClock::letGo() {
  {
    const std::lock_guard lock(mutex_);
    hold_.release(steadyNow());
  }
  wakeup_.notify_all();
}

void RealClock::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wakeup_.notify_all();
}

void RealClock::requestExit() {
  {
    std::lock_guard lock(mutex_);
    exit_ = true;
  }
  wakeup_.notify_all();
}

}  // namespace zr::frontend
