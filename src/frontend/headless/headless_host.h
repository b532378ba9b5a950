#pragma once
// The headless front end: virtual time that moves only when the program waits, a fixed time of day
// at start, scripted key presses, and the last picture the program showed. Whole games run in
// milliseconds.

#include <atomic>
#include <deque>
#include <optional>

#include "console/console.h"
#include "console/host.h"
#include "console/screen_state.h"

namespace zr::frontend {

class HeadlessHost : public Host {
 public:
  static constexpr Micros kNoon = Micros{12} * 3600 * 1'000'000;

  explicit HeadlessHost(Micros timeOfDayAtStart = kNoon);

  // Where scripted key presses go. Must be called before the program first sleeps: a sleep with
  // scripted presses and no console throws std::logic_error rather than lose them.
  void attach(Console& console) { console_ = &console; }

  // A key pressed at a virtual time (microseconds since start), whatever the program is doing.
  void pressAt(Micros when, KeyPress press);
  // A key pressed once the program waits with no key queued, at least `delay` after the previous
  // scripted press: the way a person types answers one after another.
  void pressWhenIdle(KeyPress press, Micros delay = 50'000);
  bool scriptDone() const { return timed_.empty() && idle_.empty(); }

  // Sleeping past this virtual time ends the program (ProgramExit), so a script that runs out of
  // keys never hangs a test. Default: one virtual hour.
  void setTimeLimit(Micros limit) { limit_ = limit; }

  // The last picture the program showed, and how often it showed one.
  const ScreenState& presented() const { return presented_; }
  int presentCount() const { return presentCount_; }

  Micros now() override { return now_; }
  Micros timeOfDay() override { return (start_ + now_) % kMicrosPerDay; }
  void sleepUntil(Micros deadline) override;
  void wake() override { woken_ = true; }
  void present(const ScreenState& screen) override;

 private:
  struct Timed {
    Micros when;
    KeyPress press;
  };
  struct Idle {
    Micros delay;
    KeyPress press;
  };
  void deliver(KeyPress press);

  Console* console_ = nullptr;
  Micros start_;
  Micros now_ = 0;
  Micros limit_ = Micros{3600} * 1'000'000;
  Micros lastScripted_ = 0;
  std::atomic<bool> woken_{false};  // wake() may come from another thread
  std::deque<Timed> timed_;         // sorted by time
  std::deque<Idle> idle_;
  ScreenState presented_;
  int presentCount_ = 0;
};

}  // namespace zr::frontend
