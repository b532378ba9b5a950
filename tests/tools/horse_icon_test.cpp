#include "icon/horse_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "support/race_pictures.h"

namespace zr::tools {
namespace {

// The icon as text, one line a row, a palette index a pixel.
std::string rowsOf(const Picture& picture) {
  std::string out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x)
      out.push_back(static_cast<char>('0' + picture.at(x, y)));
    out.push_back('\n');
  }
  return out;
}

TEST(HorseIcon, ShowsTheWholeFirstFigureOnTheRaceColours) {
  // The grass, the lane line in colour 1 and the figure in colour 2 at (11, 4), as the race has
  // them.
  testing::Pixels want{};
  for (int x = 0; x < kIconSide; ++x) testing::at(want, x, 13) = 1;
  testing::paintFigure(want, testing::kFrameAPicture, 11, 4, 2);
  Picture expected;
  expected.width = expected.height = kIconSide;
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) expected.pixels.push_back(testing::at(want, x, y));
  }

  const Picture icon = drawHorseIcon();
  EXPECT_EQ(rowsOf(icon), rowsOf(expected));
  // Palette 0 on light green: the grass, green lines, a red horse.
  EXPECT_EQ(icon.palette, (std::vector<std::uint32_t>{0x55FF55, 0x00AA00, 0xAA0000, 0xAA5500}));
}

}  // namespace
}  // namespace zr::tools
