#pragma once
// How fast the program's clock runs against real time. A player's clock runs at 1. Builds with
// tests read ZR_TEST_CLOCK_RATE, so that tests play whole games through the built program at many
// times the real pace; the release and package builds never look at it.

#include <optional>
#include <string_view>

#include "console/host.h"

namespace zr::frontend {

// The rate a text gives: a number above 0, or none.
std::optional<double> parseClockRate(std::string_view text);

// 1, or in a build with tests the rate ZR_TEST_CLOCK_RATE gives.
double programClockRate();

// Program time at `rate` times real time, both counted from one moment.
struct ClockScale {
  double rate = 1;
  Micros realOrigin = 0;
  Micros programOrigin = 0;

  Micros programAt(Micros real) const;
  // The real wait for `programWait` of program time, rounded up so that a wait never ends early.
  Micros realWait(Micros programWait) const;
};

}  // namespace zr::frontend
