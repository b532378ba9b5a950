#include "console/graphics_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zr {
namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The closed form: at major-axis step t the minor axis has moved by (2 t m + d - 1) div 2d, worked
// out afresh for every step in 128 bits.
void closedFormLine(int x0, int y0, int x1, int y1, Pixels& out) {
  __extension__ using Wide = __int128;
  out.clear();
  const auto visible = [](std::int64_t x, std::int64_t y) {
    return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight;
  };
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
  if (majorSpan == 0) {
    if (visible(x0, y0)) out.emplace_back(x0, y0);
    return;
  }
  std::int64_t first = 0;
  std::int64_t last = majorSpan;
  if (majorStep > 0) {
    first = std::max(first, -major0);
    last = std::min(last, majorLast - major0);
  } else {
    first = std::max(first, major0 - majorLast);
    last = std::min(last, major0);
  }
  for (std::int64_t t = first; t <= last; ++t) {
    const Wide moved = (Wide{2} * t * minorSpan + majorSpan - 1) / (Wide{2} * majorSpan);
    const std::int64_t major = major0 + majorStep * t;
    const std::int64_t minor = minor0 + minorStep * static_cast<std::int64_t>(moved);
    const std::int64_t x = xMajor ? major : minor;
    const std::int64_t y = xMajor ? minor : major;
    if (visible(x, y)) out.emplace_back(static_cast<int>(x), static_cast<int>(y));
  }
}

void steppedLine(int x0, int y0, int x1, int y1, Pixels& out) {
  out.clear();
  forEachLinePixel(x0, y0, x1, y1, [&](int x, int y) { out.emplace_back(x, y); });
}

Pixels closedFormLine(int x0, int y0, int x1, int y1) {
  Pixels out;
  closedFormLine(x0, y0, x1, y1, out);
  return out;
}

Pixels steppedLine(int x0, int y0, int x1, int y1) {
  Pixels out;
  steppedLine(x0, y0, x1, y1, out);
  return out;
}

// Every line with both ends in the box [left, left + size) x [top, top + size); returns the first
// that differs, as "x0,y0 to x1,y1", or an empty text.
std::string firstDifferenceInBox(int left, int top, int size) {
  Pixels stepped, closedForm;  // reused: the box has hundreds of thousands of lines
  for (int x0 = left; x0 < left + size; ++x0) {
    for (int y0 = top; y0 < top + size; ++y0) {
      for (int x1 = left; x1 < left + size; ++x1) {
        for (int y1 = top; y1 < top + size; ++y1) {
          steppedLine(x0, y0, x1, y1, stepped);
          closedFormLine(x0, y0, x1, y1, closedForm);
          if (stepped != closedForm) {
            return std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) +
                   "," + std::to_string(y1);
          }
        }
      }
    }
  }
  return "";
}

TEST(LinePixels, EveryLineInABoxStepsAsTheClosedForm) {
  EXPECT_EQ(firstDifferenceInBox(100, 90, 24), "");  // in the middle of the screen
}

TEST(LinePixels, EveryLineInABoxAcrossTheCornerStepsAsTheClosedForm) {
  // Ends off the screen to the left and above as well as on it: clipped starts and ends.
  EXPECT_EQ(firstDifferenceInBox(-12, -12, 24), "");
  // And across the bottom right corner.
  EXPECT_EQ(firstDifferenceInBox(kPixelWidth - 12, kPixelHeight - 12, 24), "");
}

TEST(LinePixels, LongAndClippedLinesStepAsTheClosedForm) {
  struct Case {
    int x0, y0, x1, y1;
  };
  constexpr int kMin = INT_MIN, kMax = INT_MAX;
  const Case cases[] = {
      {0, 0, 319, 199},
      {319, 0, 0, 199},
      {0, 199, 319, 0},
      {-1000, -300, 1000, 450},
      {900, 150, -700, -20},
      {40, -999, 250, 1999},
      {330, 210, -15, -12},
      {-50, 60, 400, 61},
      {170, 300, 171, -300},
      {-5, 10, 5, 10},
      {0, 100, 319, 101},
      {160, -1, 161, 200},
      {-100000, 7, 100000, 193},
      {7, -100000, 313, 100000},
      {-3, -1, 400, 250},
      {kMin, 5, kMax, 5},
      {kMin, kMin, kMax, kMax},
      {kMax, kMax, kMin, kMax},
      {kMin, 0, kMax, 199},
      {kMax, 199, kMin, 0},
      {0, kMin, 319, kMax},
      {kMin, kMin + 7, kMax, kMax - 3},
      {kMin, 123456789, kMax, -987654321},
      {-2'000'000'000, -1'999'999'901, 2'000'000'000, 2'000'000'199},
      // Slope 3/4 from 2^31 pixels away: every fourth step an exact half, far past 64 bits.
      {kMin, -1'610'612'636, kMax - 3, 1'610'612'833},
      {-1'610'612'636, kMin, 1'610'612'833, kMax - 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(steppedLine(c.x0, c.y0, c.x1, c.y1), closedFormLine(c.x0, c.y0, c.x1, c.y1))
        << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(steppedLine(c.x1, c.y1, c.x0, c.y0), closedFormLine(c.x1, c.y1, c.x0, c.y0))
        << c.x1 << "," << c.y1 << " to " << c.x0 << "," << c.y0;
  }
}

TEST(LinePixels, LinesFromOneFarPointFanAcrossTheScreenAsTheClosedForm) {
  // Many slopes through the screen from ends far outside it, where the first visible step is far
  // from the start.
  for (int end = -50; end <= 370; end += 7) {
    for (const auto& [x0, y0] : {std::pair{-900'000'000, -3}, std::pair{1'500'000'000, 260},
                                 std::pair{123, -2'100'000'000}, std::pair{-40, 1'700'000'000}}) {
      EXPECT_EQ(steppedLine(x0, y0, end, end / 2), closedFormLine(x0, y0, end, end / 2))
          << x0 << "," << y0 << " to " << end << "," << end / 2;
    }
  }
}

}  // namespace
}  // namespace zr
