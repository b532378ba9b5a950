#pragma once
// The pixels of a straight line on the 320x200 screen, stepped one major-axis pixel at a time.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console/screen_state.h"

namespace zr {

// Bresenham from (x0, y0) to (x1, y1), both ends included: calls visit(x, y) for each pixel of the
// line that lies on the screen, from the start point on. Along the major axis step t (0 to d) the
// minor axis has moved by t * m / d rounded to nearest, halves toward the start point: the pixels
// of the classic error-term loop. That quotient is kept as a whole part and a remainder and
// carried from step to step, so only the first visible step divides (in 128 bits when the line
// starts that far off the screen). Only the steps that fall on the screen are visited, so a line of
// any length costs at most one screen width.
template <typename Visit>
void forEachLinePixel(int x0, int y0, int x1, int y1, Visit&& visit) {
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major0 = xMajor ? x0 : y0;
  const std::int64_t minor0 = xMajor ? y0 : x0;
  const std::int64_t majorSpan = std::llabs(xMajor ? dx : dy);
  const std::int64_t minorSpan = std::llabs(xMajor ? dy : dx);
  const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t majorLast = (xMajor ? kPixelWidth : kPixelHeight) - 1;
  const std::int64_t minorLast = (xMajor ? kPixelHeight : kPixelWidth) - 1;

  if (majorSpan == 0) {
    if (x0 >= 0 && x0 < kPixelWidth && y0 >= 0 && y0 < kPixelHeight) visit(x0, y0);
    return;
  }
  // The steps t whose major coordinate major0 + majorStep * t lies on the screen.
  std::int64_t first = 0;
  std::int64_t last = majorSpan;
  if (majorStep > 0) {
    first = std::max(first, -major0);
    last = std::min(last, majorLast - major0);
  } else {
    first = std::max(first, major0 - majorLast);
    last = std::min(last, major0);
  }
  if (first > last) return;

  // moved(t) = (2 t m + d - 1) div 2d; each step adds 2m (at most 2d) to the numerator.
  const std::int64_t denominator = 2 * majorSpan;
  const std::int64_t increment = 2 * minorSpan;
  std::int64_t moved = 0;
  std::int64_t remainder = 0;
  std::int64_t numerator = 0;
  if (first == 0) {  // a line that starts on the screen: nothing to divide
    remainder = majorSpan - 1;
  } else if (!__builtin_mul_overflow(first, increment, &numerator) &&
             !__builtin_add_overflow(numerator, majorSpan - 1, &numerator)) {
    moved = numerator / denominator;
    remainder = numerator % denominator;
  } else {  // a start point billions of pixels away
    __extension__ using Wide = __int128;
    const Wide wide = Wide{first} * increment + majorSpan - 1;
    moved = static_cast<std::int64_t>(wide / denominator);
    remainder = static_cast<std::int64_t>(wide % denominator);
  }

  std::int64_t major = major0 + majorStep * first;
  std::int64_t minor = minor0 + minorStep * moved;
  for (std::int64_t t = first; t <= last; ++t) {
    if (minor >= 0 && minor <= minorLast) {
      if (xMajor) {
        visit(static_cast<int>(major), static_cast<int>(minor));
      } else {
        visit(static_cast<int>(minor), static_cast<int>(major));
      }
    } else if ((minorStep > 0) == (minor > minorLast)) {
      return;  // the line has left the screen for good
    }
    major += majorStep;
    remainder += increment;
    if (remainder >= denominator) {
      remainder -= denominator;
      minor += minorStep;
    }
  }
}

}  // namespace zr
