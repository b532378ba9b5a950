// The CGA look: colours, palettes, blink and cursor phases.
#include "frontend/common/cga_look.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

// Each colour is 0xRRGGBB. The dim colours use 0xAA for a component that is on, and brown alone
// halves its green to 0x55, which keeps it from being dark yellow.
constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00, kCyan = 0x00AAAA,
                        kRed = 0xAA0000, kMagenta = 0xAA00AA, kBrown = 0xAA5500,
                        kLightGrey = 0xAAAAAA, kDarkGrey = 0x555555, kLightGreen = 0x55FF55,
                        kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

// Sets only the mode and the width. The phase tests rely on the defaults of the rest: no cell
// blinks and the cursor is hidden.
ScreenState textScreen(int width) {
  ScreenState screen;
  screen.mode = ScreenMode::text;
  screen.width = width;
  return screen;
}

TEST(CgaColours, AreTheUsualValues) {
  EXPECT_EQ(kCgaColours[0], kBlack);
  EXPECT_EQ(kCgaColours[6], kBrown);  // not dark yellow
  EXPECT_EQ(kCgaColours[7], kLightGrey);
  EXPECT_EQ(kCgaColours[8], kDarkGrey);
  EXPECT_EQ(kCgaColours[10], kLightGreen);
  EXPECT_EQ(kCgaColours[14], kYellow);
  EXPECT_EQ(kCgaColours[15], kWhite);
}

TEST(CgaColours, GraphicsPalettesAndBackground) {
  struct Case {
    int background, palette;
    std::array<std::uint32_t, 4> colours;
  };
  const Case cases[] = {
      {10, 0, {kLightGreen, kGreen, kRed, kBrown}},
      {0, 1, {kBlack, kCyan, kMagenta, kLightGrey}},
      {1, 2, {kBlue, kGreen, kRed, kBrown}},  // the palette's lowest bit chooses
      {15, 3, {kWhite, kCyan, kMagenta, kLightGrey}},
  };
  for (const Case& c : cases) {
    ScreenState screen;
    screen.mode = ScreenMode::graphics;
    screen.background = c.background;
    screen.palette = c.palette;
    for (int colour = 0; colour < 4; ++colour) {
      // Colour 0 is the screen's background, which can be a bright one such as 10 or 15; colours 1
      // to 3 come from the palette.
      EXPECT_EQ(graphicsColour(screen, colour), c.colours[static_cast<std::size_t>(colour)])
          << "background " << c.background << " palette " << c.palette << " colour " << colour;
    }
  }
}

TEST(Phases, TurnAtTheCgaRates) {
  EXPECT_EQ(phaseAt(0), (Phase{true, true}));
  // The last microsecond before the cursor turns, so a half-period excludes its end.
  EXPECT_EQ(phaseAt(kCursorHalfPeriod - 1), (Phase{true, true}));
  EXPECT_EQ(phaseAt(kCursorHalfPeriod), (Phase{true, false}));
  // Two cursor half-periods have passed by now, so the cursor is on again just as the blink goes
  // off.
  EXPECT_EQ(phaseAt(kBlinkHalfPeriod), (Phase{false, true}));
  // About 1.9 Hz for blinking characters, twice that for the cursor.
  EXPECT_NEAR(1e6 / (2.0 * static_cast<double>(kBlinkHalfPeriod)), 1.87, 0.01);
  EXPECT_EQ(kBlinkHalfPeriod, 2 * kCursorHalfPeriod);
}

TEST(Phases, NextChangeOnlyForWhatTheScreenShows) {
  ScreenState screen = textScreen(80);
  EXPECT_FALSE(phaseUse(screen).blink);
  EXPECT_FALSE(phaseUse(screen).cursor);
  EXPECT_EQ(nextPhaseChange(1000, phaseUse(screen)), std::nullopt);

  // The last cell of the screen, so the search for blinking cells has to reach the end. 0x87 is
  // attribute 7 with the blink bit 0x80.
  screen.cell(25, 80).attribute = 0x87;
  EXPECT_TRUE(phaseUse(screen).blink);
  // The result is a point in time, not a wait: from 1000 the next blink turn is at
  // kBlinkHalfPeriod itself.
  EXPECT_EQ(nextPhaseChange(1000, phaseUse(screen)), kBlinkHalfPeriod);
  screen.cursorVisible = true;
  EXPECT_EQ(nextPhaseChange(1000, phaseUse(screen)), kCursorHalfPeriod);
  // The next cursor turn is the second one, at 2 * kCursorHalfPeriod, which is also the first
  // blink turn.
  EXPECT_EQ(nextPhaseChange(kCursorHalfPeriod + 5, phaseUse(screen)), kBlinkHalfPeriod);

  screen.mode = ScreenMode::graphics;  // neither blinks nor has a cursor
  // The blinking cell and the visible cursor are still set, so the mode alone must rule them out.
  EXPECT_EQ(nextPhaseChange(1000, phaseUse(screen)), std::nullopt);
}

}  // namespace
}  // namespace zr::frontend
