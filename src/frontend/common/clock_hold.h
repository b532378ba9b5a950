#pragma once
// Real time with the stretches a clock was held taken out: for a program whose clock is held, time
// stands still at the moment the hold began and goes on from there once it is let go, as if the
// stretch held had never been.

#include "console/host.h"

namespace zr::frontend {

class ClockHold {
 public:
  // Both are given the real time they happen at; holding a held clock, or letting go one that is
  // not held, changes nothing.
  void hold(Micros real);
  void release(Micros real);
  bool held() const { return held_; }

  // The real time `real` less every stretch held before it; while held, the time the hold began
  // (less the stretches before it).
  Micros running(Micros real) const;

 private:
  bool held_ = false;
  Micros heldSince_ = 0;
  Micros heldBefore_ = 0;  // the stretches held and let go
};

}  // namespace zr::frontend
