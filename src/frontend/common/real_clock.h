#pragma once
// The real time source shared by the window and terminal front ends: the local clock for the time
// of day, a steady clock for waits, a condition variable so a sleep ends at once on a key press or
// when the program must end. Tests may run it faster than real time (clock_rate.h): the steady
// clock and the time of day then run at that rate together. The clock can be held: its time, and
// the time of day it gives, stand still, and every sleep waits, until it is let go.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "console/host.h"
#include "frontend/common/clock_hold.h"
#include "frontend/common/clock_rate.h"

namespace zr::frontend {

class RealClock {
 public:
  explicit RealClock(double rate = programClockRate());

  double rate() const { return scale_.rate; }
  // Before anyone reads the clock: runs it at `rate` times real time from now on.
  void setRate(double rate);
  Micros now() const;
  Micros timeOfDay() const;
  // Sleeps until the deadline, a wake() or an exit request; throws ProgramExit once exit is
  // requested.
  void sleepUntil(Micros deadline);
  void wake();
  // Any thread (not a signal handler): every current and later sleep throws ProgramExit.
  void requestExit();
  bool exitRequested() const { return exit_.load(); }

  // Any thread (not a signal handler): from now on time stands still and sleeps wait, until the
  // clock is let go; a sleep then waits what was left of it. An exit request still ends a sleep.
  void hold();
  void letGo();

 private:
  Micros nowLocked() const;

  ClockScale scale_;
  Micros dayOrigin_ = 0;  // the real time of day when a faster clock started
  ClockHold hold_;
  mutable std::mutex mutex_;
  std::condition_variable wakeup_;
  bool woken_ = false;
  std::atomic<bool> exit_{false};
};

}  // namespace zr::frontend
