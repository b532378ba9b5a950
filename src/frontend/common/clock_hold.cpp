/*
 * Adds up the held stretches as each one ends and takes the sum off real time.
 */
#include "frontend/common/clock_hold.h"

namespace zr::frontend {

void ClockHold::hold(Micros real) {
  if (held_) return;
  held_ = true;
  heldSince_ = real;
}

void ClockHold::release(Micros real) {
  if (!held_) return;
  held_ = false;
  // A release timed before its hold adds nothing, so the sum never shrinks.
  if (real > heldSince_) heldBefore_ += real - heldSince_;
}

Micros ClockHold::running(Micros real) const {
  return (held_ ? heldSince_ : real) - heldBefore_;
}

}  // namespace zr::frontend
