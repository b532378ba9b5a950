/*
 * Checks the picture drawn from a ScreenState and where it goes in the output. renderFrame draws
 * the text cells or the graphics pixels with a surround into a Frame, with a Phase saying whether
 * blinking glyphs and the cursor are on at the moment. The tests set up a few cells or pixels,
 * render, and read single frame pixels back, for text cells through cellPixel. layoutFor is tested
 * apart from any drawing, on sizes alone.
 */
#include "frontend/common/pixel_frame.h"

#include <gtest/gtest.h>

#include "console/graphics.h"

namespace zr::frontend {
namespace {

constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00, kCyan = 0x00AAAA,
                        kRed = 0xAA0000, kBrown = 0xAA5500, kLightGrey = 0xAAAAAA,
                        kLightGreen = 0x55FF55, kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

constexpr std::uint8_t kFullBlock = 219;  // every pixel of the cell
// Its rows are 0xF0: the highest bit is the leftmost pixel.
constexpr std::uint8_t kLeftHalf = 221;   // the four left columns of every line

ScreenState textScreen(int width, int border) {
  ScreenState screen;
  screen.mode = ScreenMode::text;
  screen.width = width;
  screen.border = border;
  return screen;
}

// The frame pixel of a cell's pixel (row, column 1-based; x, y 0-7 inside the cell).
std::uint32_t cellPixel(const Frame& frame, int width, int row, int column, int x, int y) {
  // The surround is 32 pixels on each side at 640 and 16 at 320, so it keeps its share of the
  // width in both text modes.
  const int left = surroundColumns(width == 80 ? 640 : 320);
  // In the 80-column screen the last pixel of cell (25, 80) is at x = 32 + 79 * 8 + 7 = 671 and y
  // = 10 + 24 * 8 + 7 = 209, just inside the surround that begins at 672 and 210.
  return frame.at(left + (column - 1) * 8 + x, kSurroundLines + (row - 1) * 8 + y);
}

TEST(RenderFrame, TextScreenOf80Columns) {
  // Ends the test at once if the glyphs are not there, instead of reporting many wrong pixels.
  ASSERT_EQ(kGlyphRows[kFullBlock][0], 0xFF) << "the glyph table is not in place";
  ScreenState screen = textScreen(80, 1);
  // The low four bits of the attribute are the foreground and the next three the background: 0x4E
  // is 14, yellow, on 4, red.
  screen.cell(1, 1) = {kFullBlock, 0x4E};   // yellow on red
  screen.cell(25, 80) = {kLeftHalf, 0x1F};  // white on blue
  screen.cell(12, 40) = {'A', 0x2F};        // white on green
  Frame frame;
  renderFrame(screen, Phase{}, frame);

  // 32 + 640 + 32 across and 10 + 200 + 10 down. The lines are not doubled, so the frame's pixels
  // are not square and the layout has to correct the shape.
  ASSERT_EQ(frame.width, 704);
  ASSERT_EQ(frame.height, 220);
  // The surround in the border colour, all round.
  for (const auto& [x, y] :
       {std::pair{0, 0}, {31, 100}, {672, 100}, {703, 219}, {350, 5}, {350, 210}}) {
    EXPECT_EQ(frame.at(x, y), kBlue) << "surround at " << x << "," << y;
  }
  EXPECT_EQ(cellPixel(frame, 80, 1, 1, 0, 0), kYellow);
  EXPECT_EQ(cellPixel(frame, 80, 1, 1, 7, 7), kYellow);
  EXPECT_EQ(cellPixel(frame, 80, 1, 2, 0, 0), kBlack);  // attribute 7: light grey on black
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(cellPixel(frame, 80, 25, 80, x, y), x < 4 ? kWhite : kBlue) << x << "," << y;
      // The expected picture of the A is taken from the glyph table itself; 0x80 >> x picks column
      // x counted from the left.
      const bool set = (kGlyphRows[static_cast<unsigned char>('A')][y] & (0x80 >> x)) != 0;
      EXPECT_EQ(cellPixel(frame, 80, 12, 40, x, y), set ? kWhite : kGreen) << x << "," << y;
    }
  }
}

TEST(RenderFrame, TextScreenOf40ColumnsIsHalfAsWide) {
  ASSERT_EQ(kGlyphRows[kLeftHalf][0], 0xF0) << "the glyph table is not in place";
  ScreenState screen = textScreen(40, 14);
  screen.cell(1, 1) = {kLeftHalf, 0x61};  // blue on brown
  screen.cell(25, 40) = {' ', 0x70};      // black on light grey
  Frame frame;
  renderFrame(screen, Phase{}, frame);

  ASSERT_EQ(frame.width, 352);
  ASSERT_EQ(frame.height, 220);
  EXPECT_EQ(frame.at(15, 10), kYellow);    // surround left of the first cell
  EXPECT_EQ(frame.at(16, 9), kYellow);     // above it
  EXPECT_EQ(frame.at(336, 100), kYellow);  // right of the last column
  EXPECT_EQ(cellPixel(frame, 40, 1, 1, 3, 0), kBlue);
  EXPECT_EQ(cellPixel(frame, 40, 1, 1, 4, 0), kBrown);
  EXPECT_EQ(cellPixel(frame, 40, 25, 40, 7, 7), kLightGrey);
  // Cells beyond column 40 are not shown, whatever they hold.
  screen.cell(1, 41) = {kFullBlock, 0x4E};
  Frame again;
  renderFrame(screen, Phase{}, again);
  // Cell (1, 41) would begin at x = 16 + 40 * 8 = 336, on the right-hand surround, so drawing it
  // would change the frame.
  EXPECT_EQ(again, frame);
}

TEST(RenderFrame, BlinkingGlyphsFlashOverASteadyBackground) {
  ScreenState screen = textScreen(80, 0);
  // The top bit makes the glyph blink and does not brighten the background, which stays red in
  // both phases.
  screen.cell(3, 3) = {kFullBlock, 0x80 | 0x4E};  // blinking yellow on red
  Frame on, off;
  renderFrame(screen, Phase{true, true}, on);
  // In the off phase the glyph takes the background colour, so even a full block vanishes.
  renderFrame(screen, Phase{false, true}, off);
  EXPECT_EQ(cellPixel(on, 80, 3, 3, 2, 2), kYellow);
  EXPECT_EQ(cellPixel(off, 80, 3, 3, 2, 2), kRed);
  screen.cell(3, 3).attribute = 0x4E;  // the same without blink
  renderFrame(screen, Phase{false, true}, off);
  EXPECT_EQ(cellPixel(off, 80, 3, 3, 2, 2), kYellow);
}

TEST(RenderFrame, CursorIsABlinkingUnderlineInTheForegroundColour) {
  ScreenState screen = textScreen(40, 0);
  // A blank glyph, so that any yellow pixel in the cell can only be the cursor.
  screen.cell(24, 7) = {' ', 0x1E};  // yellow on blue, blank
  screen.cursorRow = 24;
  screen.cursorColumn = 7;
  Frame frame;
  // All four pairs are tried: the cursor shows only when it is both visible and in its on phase.
  for (const bool visible : {false, true}) {
    for (const bool on : {false, true}) {
      screen.cursorVisible = visible;
      renderFrame(screen, Phase{true, on}, frame);
      const bool shown = visible && on;
      for (int y = 0; y < 8; ++y) {
        // The cursor fills the two lowest lines of the cell, 6 and 7; the others keep the
        // background.
        EXPECT_EQ(cellPixel(frame, 40, 24, 7, 0, y), shown && y >= 6 ? kYellow : kBlue)
            << "visible " << visible << " phase " << on << " line " << y;
      }
    }
  }
}

TEST(RenderFrame, GraphicsScreenSurroundShowsColourZero) {
  ScreenState screen;
  screen.mode = ScreenMode::graphics;
  screen.width = 40;
  // Differs from the background on purpose: a surround drawn in the border colour would come out
  // red, not light green.
  screen.border = 4;  // not shown in graphics mode
  screen.background = 10;
  screen.palette = 0;
  // Pixels are addressed by x and y from 0, up to (319, 199), unlike cells, which go by row and
  // column from 1.
  screen.pixel(0, 0) = 1;
  screen.pixel(319, 0) = 2;
  screen.pixel(160, 199) = 3;
  Frame frame;
  renderFrame(screen, Phase{}, frame);
  ASSERT_EQ(frame.width, 352);
  EXPECT_EQ(frame.at(0, 0), kLightGreen);
  EXPECT_EQ(frame.at(16, 10), kGreen);
  EXPECT_EQ(frame.at(16 + 319, 10), kRed);
  EXPECT_EQ(frame.at(16 + 160, 10 + 199), kBrown);
  // Pixel (1, 0) was never set, so it has colour 0 and shows the background.
  EXPECT_EQ(frame.at(17, 10), kLightGreen);
  screen.palette = 1;
  // Draws into the same frame again. The pixels still hold 1 and 3, and only the palette turns
  // them from green and brown to cyan and light grey.
  renderFrame(screen, Phase{}, frame);
  EXPECT_EQ(frame.at(16, 10), kCyan);
  EXPECT_EQ(frame.at(16 + 160, 10 + 199), kLightGrey);
}

TEST(Layout, LetterboxesAt4To3WithWholeFactorsFirst) {
  struct Case {
    int outW, outH, frameW, frameH;
    // Left, top, width and height within the output.
    Rect picture;
    int scaleX, scaleY;
  };
  // The picture is the largest 4:3 rectangle that fits, centred: 900 lines allow 1200 columns,
  // leaving (1600 - 1200) / 2 = 200 on each side. The factors are rounded down, as 1200 / 352 =
  // 3.4 gives 3, but between 1 and 2 they become 2, as 264 / 220 = 1.2 does, and they never drop
  // below 1. In the smallest case 50 * 4 / 3 is rounded to 67, and half of the remaining 33 is cut
  // to 16.
  const Case cases[] = {
      {.outW = 1056,
       .outH = 792,
       .frameW = 352,
       .frameH = 220,
       .picture = {0, 0, 1056, 792},
       .scaleX = 3,
       .scaleY = 3},
      // 1.5 across: enlarged twice, then shrunk
      {.outW = 1056,
       .outH = 792,
       .frameW = 704,
       .frameH = 220,
       .picture = {0, 0, 1056, 792},
       .scaleX = 2,
       .scaleY = 3},
      // bars left and right
      {.outW = 1600,
       .outH = 900,
       .frameW = 352,
       .frameH = 220,
       .picture = {200, 0, 1200, 900},
       .scaleX = 3,
       .scaleY = 4},
      // bars above and below
      {.outW = 800,
       .outH = 1000,
       .frameW = 352,
       .frameH = 220,
       .picture = {0, 200, 800, 600},
       .scaleX = 2,
       .scaleY = 2},
      {.outW = 352,
       .outH = 264,
       .frameW = 352,
       .frameH = 220,
       .picture = {0, 0, 352, 264},
       .scaleX = 1,
       .scaleY = 2},
      // smaller than the frame
      {.outW = 100,
       .outH = 50,
       .frameW = 704,
       .frameH = 220,
       .picture = {16, 0, 67, 50},
       .scaleX = 1,
       .scaleY = 1},
  };
  for (const Case& c : cases) {
    const Layout layout = layoutFor(c.outW, c.outH, c.frameW, c.frameH);
    const std::string name = std::to_string(c.outW) + "x" + std::to_string(c.outH) + " frame " +
                             std::to_string(c.frameW);
    EXPECT_EQ(layout.picture, c.picture) << name;
    EXPECT_EQ(layout.scaleX, c.scaleX) << name;
    EXPECT_EQ(layout.scaleY, c.scaleY) << name;
  }
}

}  // namespace
}  // namespace zr::frontend
