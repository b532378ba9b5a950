#pragma once
// Number texts, number parsing, random numbers and the clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/number.h"

namespace zr {

// The print text of a number: a minus sign or a blank, the value rounded to 7 significant digits
// (from its exact binary value, an exact half to the even digit), one trailing blank. Whole numbers
// up to 9999999 in full, fractions without a zero before the point down to 7 places, the rest with
// an exponent: " 500 ", "-5 ", " .5 ", " .01 ", " 1.234568E+7 ", " 1.5E-8 ", " INF ", " NAN ".
std::string formatNumber(Number value);
std::string numberText(Number value);  // formatNumber without the trailing blank: " 3", "-3"
// The number a text begins with, after blanks, tabs and line feeds: decimal with sign, point and an
// E/D exponent (capped at 9999; 18 significant digits used), or &H hexadecimal, &O/&Q octal, &B
// binary and & followed by digits octal. 0 when there is none; never fails. One rounding to a
// float.
Number parseNumber(std::string_view text);
Number integerPart(Number value);  // floor
Number bitwiseNot(Number value);   // -n - 1, n rounded to nearest

// The generator: state = state x 134775813 + 1 (mod 2^32); a draw is (state >> 1) / 2^31. Seeding
// sets the state to the bit pattern of the seed as a float.
struct RandomState {
  std::uint32_t state = 0x50000000;
};

// Clock readings for a local time of day in microseconds since midnight: whole ticks since midnight
// times 65536 / 1193180 s, as a float (never a full day: the day's last tick is 1573039); the time
// as "hh:mm:ss", rounded to the second from the hundredths.
Number clockSecondsAt(Micros timeOfDay);
std::string clockTextAt(Micros timeOfDay);

// The PC clock: whole ticks of 65536 / 1193180 s since local midnight, counted on without a break
// past the end of the day for a time beyond kMicrosPerDay.
std::int64_t clockTicksAt(Micros timeOfDay);
// The time of day (microseconds since midnight) at which tick `tick` begins; ticks past the day's
// last one continue into the next day (the result may then exceed kMicrosPerDay).
Micros clockTickStart(std::int64_t tick);

}  // namespace zr
