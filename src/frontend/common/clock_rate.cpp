/*
 * Reads a clock rate from text and converts between real and program time with it, through double,
 * rounding program time down and real waits up.
 */
#include "frontend/common/clock_rate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zr::frontend {

std::optional<double> parseClockRate(std::string_view text) {
  const std::string copy(text);  // strtod needs the end of the text marked
  // strtod skips leading white space by itself, so " 2" would pass without this test.
  if (copy.empty() || std::isspace(static_cast<unsigned char>(copy.front()))) return std::nullopt;
  char* end = nullptr;
  const double rate = std::strtod(copy.c_str(), &end);
  // Trailing text as in "2x" leaves end short; "inf", "nan" and an overflowing "1e999" are not
  // finite.
  if (end != copy.c_str() + copy.size() || !std::isfinite(rate) || rate <= 0) return std::nullopt;
  return rate;
}

double programClockRate() {
#ifdef ZR_TEST_CLOCK_RATE_FROM_ENVIRONMENT
  if (const char* text = std::getenv("ZR_TEST_CLOCK_RATE")) {
    if (const auto rate = parseClockRate(text)) return *rate;
  }
#endif
  return 1;
}

Micros ClockScale::programAt(Micros real) const {
  // At rate 1 the origins are not used.
  if (rate == 1) return real;
  return programOrigin +
         static_cast<Micros>(std::floor(static_cast<double>(real - realOrigin) * rate));
}

Micros ClockScale::realWait(Micros programWait) const {
  if (rate == 1 || programWait <= 0) return programWait;
  // At rate 64 a wait of 100 is 1.5625, given as 2.
  return static_cast<Micros>(std::ceil(static_cast<double>(programWait) / rate));
}

}  // namespace zr::frontend
