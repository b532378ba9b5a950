#pragma once
// Number texts, number parsing, random numbers and the clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/number.h"

namespace zr {

std::string formatNumber(Number value);  // " 500 ", "-5 ", " .5 ", " 1E+7 "
std::string numberText(Number value);    // formatNumber without the trailing blank
Number parseNumber(std::string_view text);
Number integerPart(Number value);  // floor
Number bitwiseNot(Number value);   // -n - 1, n rounded to nearest

struct RandomState {
  std::uint32_t state = 0x50000000;
};

// Clock readings for a local time of day in microseconds since midnight.
Number clockSecondsAt(Micros timeOfDay);
std::string clockTextAt(Micros timeOfDay);

}  // namespace zr

namespace zr {

// The PC clock: whole ticks of 65536 / 1193180 s since local midnight.
std::int64_t clockTicksAt(Micros timeOfDay);
// The time of day (microseconds since midnight) at which tick `tick` begins; ticks past the day's last
// one continue into the next day (the result may then exceed kMicrosPerDay).
Micros clockTickStart(std::int64_t tick);

}  // namespace zr
