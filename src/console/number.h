#pragma once
// Every number the game keeps is a 32-bit IEEE 754 float; storing an expression into a Number
// rounds it to single precision, to nearest with ties to even (the default floating-point
// environment). Rows, columns, counts and pixel coordinates are taken from numbers with toWhole:
// nearest, ties to even.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zr {

using Number = float;

// An optional argument of a layer operation: an omitted argument is not the same as zero.
using OptNumber = std::optional<Number>;

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4), saturated to the 64-bit range; NaN
// gives 0.
inline std::int64_t toWhole(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace zr
