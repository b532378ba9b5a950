/*
 * Drives a console through its drawing calls on a headless host and reads the result back from the
 * screen's pixels, mostly as small text pictures. A typical test places the current point with
 * plot, runs a drawing string, compares a window of pixels and then counts the coloured ones to
 * show that nothing landed outside. Looped cases set the mode again to start clean, but the
 * drawing scale outlives that, so they also send S4 where it matters. Lines are checked against a
 * plain reference loop, and repeated drawing strings against a newly built console.
 */
#include "console/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/race_pictures.h"
#include "support/screen_dump.h"

namespace zr {
namespace {

// The two gallop figures of the race.
constexpr const char* kFrameA = "dr3dl3bdl2ud3bdrdbu5bl2l2drl3dbdld2bu5ld";
// Both strings equal those in race/horse_figures.h character for character; a figure changed there
// must be changed here too, or these tests go on checking the old one.
constexpr const char* kFrameB = "dr3dl5ud3bdbrdbllbu5l2drl3blbul2bd2br2dbdbldbrl";

// What they draw: the pictures of the race tests (O the reference point, # the other pixels).
using testing::kFrameAPicture;
using testing::kFrameBPicture;

class Graphics : public ::testing::Test {
 protected:
  // Pixel calls are usage errors in text mode, so the fixture enters graphics mode before the test
  // body runs.
  Graphics() { console.setGraphicsMode(); }

  const ConsoleScreen& screen() const { return console.screen(); }

  // A window of pixels, one text line per pixel row: '.' for colour 0, else the colour's digit.
  std::string window(int left, int top, int width, int height) const {
    std::string out;
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        // Positions off the screen read as colour 0, so a window may hang over an edge without
        // reading outside the pixel array.
        const int c =
            x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight ? screen().pixel(x, y) : 0;
        out.push_back(c == 0 ? '.' : static_cast<char>('0' + c));
      }
      out.push_back('\n');
    }
    return out;
  }

  int colouredPixels() const {
    int n = 0;
    // Counts over the whole screen, which is how the tests notice a pixel set outside the window
    // they compare.
    for (const std::uint8_t p : screen().pixels) n += p != 0 ? 1 : 0;
    return n;
  }

  // Every pixel of the screen in colour 1 (so that a drawing in colour 0 shows).
  void fillScreen() {
    // The last line leaves the current point at (319, 199), so a test that draws a string
    // afterwards has to plot its start first.
    for (int y = 0; y < kPixelHeight; ++y) console.drawLine(0, y, kPixelWidth - 1, y, 1);
  }

  // The host is declared before the console so that it is built first and destroyed last, as the
  // console is constructed on it.
  frontend::HeadlessHost host;
  Console console{host};
};

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  // The newline after the last row matches what window() returns, so the two can be compared
  // directly.
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

// A figure's picture in the window's notation, drawn in `colour`.
std::string figure(const std::vector<std::string>& picture, char colour) {
  std::string out = joined(picture);
  for (char& c : out) {
    // Reference point and other pixels get the same colour, because a drawn figure shows no
    // difference between them; the dots already mean colour 0.
    if (c == 'O' || c == '#') c = colour;
  }
  return out;
}

int count(const std::string& picture, char c) {
  int n = 0;
  for (const char p : picture) n += p == c ? 1 : 0;
  return n;
}

// ---- Mode, colours, clearing ----

TEST_F(Graphics, SetGraphicsModeResetsTheScreenAndThePenButNotTheScale) {
  // These calls move scale, pen colour, angle, colours, width and cursor away from their defaults,
  // so that a value left over by setGraphicsMode would show below.
  console.draw("S8 C1 TA45");
  console.setColor(10, 0, 2);
  console.plot(5, 5, 2);
  console.setTextMode();
  console.setWidth(80);
  console.setColor(14, 1, 3);
  console.locate(5, 5);
  console.printText("x");

  console.setGraphicsMode();
  EXPECT_EQ(screen().mode, ScreenMode::graphics);
  EXPECT_TRUE(screen().modeSet);
  EXPECT_EQ(screen().width, 40);
  EXPECT_EQ(screen().cursorRow, 1);
  EXPECT_EQ(screen().cursorColumn, 1);
  EXPECT_FALSE(screen().wrapPending);
  EXPECT_EQ(screen().attribute, 7);
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(screen().background, 0);
  EXPECT_EQ(screen().palette, 1);
  EXPECT_EQ(screen().graphicsTextColour, 3);
  EXPECT_EQ(colouredPixels(), 0);

  // Pen colour 3 and angle 0 from the centre; scale 8 kept, so BR10 moves 20 pixels.
  console.draw("R0 BR10 R0");
  EXPECT_EQ(screen().pixel(160, 100), 3);
  EXPECT_EQ(screen().pixel(180, 100), 3);
  EXPECT_EQ(colouredPixels(), 2);
  console.plot(1, 1);  // default drawing colour 3
  EXPECT_EQ(screen().pixel(1, 1), 3);

  console.setTextMode();  // the graphics mode left a width of 40
  EXPECT_EQ(screen().mode, ScreenMode::text);
  EXPECT_EQ(screen().width, 40);
}

// Numbers are rounded before they are reduced: a palette of 1.5 becomes 2, whose lowest bit is 0,
// and a text colour of 6 becomes 6 modulo 4, which is 2. An omitted argument leaves its setting as
// it was.
TEST_F(Graphics, SetColorSetsBackgroundPaletteAndTextColour) {
  struct Case {
    const char* name;
    OptNumber background, palette, textColour;
    int wantBackground, wantPalette, wantTextColour;
  };
  // Each case starts from background 0, palette 1, text colour 3.
  const Case cases[] = {
      {"the race's setColor(10, 0)", 10, 0, {}, 10, 0, 3},
      {"background modulo 16", 26, {}, {}, 10, 1, 3},
      {"palette by its lowest bit", {}, 6, {}, 0, 0, 3},
      {"odd palette", {}, 7, {}, 0, 1, 3},
      {"text colour modulo 4", {}, {}, 6, 0, 1, 2},
      {"all three", 4, 2, 1, 4, 0, 1},
      {"halves to even", 10.5f, 1.5f, 2.5f, 10, 0, 2},
      {"all omitted", {}, {}, {}, 0, 1, 3},
  };
  for (const Case& c : cases) {
    // Restores the starting colours, without which an omitted argument would keep the previous
    // case's value.
    console.setGraphicsMode();
    console.setColor(c.background, c.palette, c.textColour);
    EXPECT_EQ(screen().background, c.wantBackground) << c.name;
    EXPECT_EQ(screen().palette, c.wantPalette) << c.name;
    EXPECT_EQ(screen().graphicsTextColour, c.wantTextColour) << c.name;
  }
}

TEST_F(Graphics, ClearScreenBlanksThePictureAndCentresThePoint) {
  fillScreen();
  // Printing in column 40 leaves the cursor waiting to wrap, a state that clearing has to drop
  // along with the position.
  console.locate(24, 40);
  console.printText("x");  // wrap pending
  console.plot(7, 7);
  console.clearScreen();
  EXPECT_EQ(colouredPixels(), 0);
  EXPECT_EQ(screen().cursorRow, 1);
  EXPECT_EQ(screen().cursorColumn, 1);
  EXPECT_FALSE(screen().wrapPending);
  console.draw("C1 R0");
  // R0 colours just the current point, so it works as a probe: a pixel at the centre, (160, 100),
  // proves that clearing moved the point there from (7, 7).
  EXPECT_EQ(screen().pixel(160, 100), 1);
}

// ---- plot and drawLine ----

TEST_F(Graphics, PlotRoundsHalvesToEvenAndClips) {
  struct Case {
    const char* name;
    Number x, y;
    OptNumber colour;
    int wantX, wantY;  // the pixel that is set; off the screen: none
    int wantColour;
  };
  const Case cases[] = {
      {"whole point, default colour", 10, 20, {}, 10, 20, 3},
      {"10.5 rounds down to 10", 10.5f, 20.5f, 1, 10, 20, 1},
      {"11.5 rounds up to 12", 11.5f, 3.5f, 2, 12, 4, 2},
      {"colour modulo 4", 5, 5, 6, 5, 5, 2},
      {"last pixel", 319, 199, 1, 319, 199, 1},
      {"319.5 rounds off the screen", 319.5f, 10, 1, 320, 10, 0},
      {"left of the screen", -5, 10, 1, -5, 10, 0},
      {"below the screen", 0, 200, 1, 0, 200, 0},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    console.plot(c.x, c.y, c.colour);
    // For a point off the screen the count must be 0. A plot pulled in to the nearest edge would
    // colour one pixel and fail.
    const bool visible =
        c.wantX >= 0 && c.wantX < kPixelWidth && c.wantY >= 0 && c.wantY < kPixelHeight;
    EXPECT_EQ(colouredPixels(), visible ? 1 : 0) << c.name;
    if (visible) {
      EXPECT_EQ(screen().pixel(c.wantX, c.wantY), c.wantColour) << c.name;
    }
  }
}

// The point keeps its true position of -5. Had it been clamped to 0, R10 would reach 10 and colour
// eleven pixels instead of six.
TEST_F(Graphics, PlotOffTheScreenStillMovesThePoint) {
  console.plot(-5, 10);
  console.draw("R10");  // x = -5 to 5: only 0 to 5 shows
  EXPECT_EQ(window(0, 9, 8, 3),
            "........\n"
            "333333..\n"
            "........\n");
  EXPECT_EQ(colouredPixels(), 6);
}

// The first line spans 7 by 3, so x moves at each step and y at every second one, giving pairs of
// pixels. In the second, y is the longer axis and 10.5 rounds to 10. The later R0 recolours its
// end, (12, 5).
TEST_F(Graphics, DrawLineIsBresenhamWithBothEnds) {
  console.drawLine(1, 1, 8, 4);  // no colour: 3
  console.drawLine(10.5f, 0, 12, 5, 2);
  console.draw("C1 R0");  // the second point is the current point
  EXPECT_EQ(window(0, 0, 14, 6),
            "..........2...\n"
            ".33.......2...\n"
            "...33......2..\n"
            ".....33....2..\n"
            ".......33...2.\n"
            "............1.\n");
}

// The classic error-term loop, drawing only the pixels on the screen.
void referenceLine(std::vector<std::uint8_t>& pixels, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int x = x0, y = y0, d = 2 * minor - major;
  for (int i = 0; i <= major; ++i) {
    // Pixels off the screen are skipped but still stepped through, so the error term reaches the
    // visible part exactly as in the whole line.
    if (x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight) pixels[y * kPixelWidth + x] = 1;
    // The comparison is strict: at exactly half a pixel the shorter axis stays put for this step.
    // Accepting 0 as well would shift the tied pixels and no longer match the console.
    if (d > 0) {
      (xMajor ? y : x) += xMajor ? sy : sx;
      d -= 2 * major;
    }
    d += 2 * minor;
    (xMajor ? x : y) += xMajor ? sx : sy;
  }
}

// A line whose ends were first cut to the screen edge would restart its rounding there and could
// be a pixel off further in. Comparing the whole pixel array catches that, as well as pixels
// outside the expected path.
TEST_F(Graphics, ClippedLinesKeepThePixelsOfTheWholeLine) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {-1000, -300, 1000, 450}, {900, 150, -700, -20}, {40, -999, 250, 1999},
      {330, 210, -15, -12},     {-50, 60, 400, 61},    {170, 300, 171, -300},
  };
  for (const Case& c : cases) {
    console.clearScreen();
    console.drawLine(c.x0, c.y0, c.x1, c.y1, 1);
    std::vector<std::uint8_t> want(screen().pixels.size(), 0);
    referenceLine(want, c.x0, c.y0, c.x1, c.y1);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), screen().pixels.begin()))
        << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

// Coordinates of 3e9 do not fit a 32-bit int and must stop at its limits rather than wrap round.
// Both axes stop at the same values, so the diagonal still runs through x = y.
TEST_F(Graphics, HugeCoordinatesSaturate) {
  console.drawLine(-3e9f, 5, 3e9f, 5, 1);            // a whole row
  console.drawLine(-3e9f, -3e9f, 3e9f, 3e9f, 2);     // the diagonal x = y through the screen
  console.drawLine(1e30f, 1e30f, -1e30f, 1e30f, 3);  // wholly below
  int row5 = 0, diagonal = 0;
  // Tests for a non-zero colour rather than 1, because the diagonal has recoloured the row's pixel
  // at (5, 5).
  for (int x = 0; x < kPixelWidth; ++x) row5 += screen().pixel(x, 5) != 0 ? 1 : 0;
  for (int i = 0; i < kPixelHeight; ++i) diagonal += screen().pixel(i, i) == 2 ? 1 : 0;
  EXPECT_EQ(row5, kPixelWidth);
  EXPECT_EQ(diagonal, kPixelHeight);
  // The row and the diagonal share (5, 5), so the total is 320 + 200 - 1 = 519. The third line
  // lies below the screen and adds nothing.
  EXPECT_EQ(colouredPixels(), kPixelWidth + kPixelHeight - 1);
}

TEST(GraphicsInTextMode, PixelOperationsAreUsageErrors) {
  struct Case {
    const char* name;
    std::function<void(Console&)> act;
    const char* location;
  };
  const Case cases[] = {
      {"plot", [](Console& c) { c.plot(1, 1); }, "plot"},
      {"drawLine", [](Console& c) { c.drawLine(1, 1, 2, 2); }, "drawLine"},
      {"draw", [](Console& c) { c.draw("R1"); }, "draw"},
  };
  // Covers a console whose mode was never set and one that has come back from graphics mode, since
  // the refusal must not depend on how text mode was reached.
  for (const bool modeSet : {false, true}) {
    for (const Case& c : cases) {
      frontend::HeadlessHost host;
      Console console(host);
      if (modeSet) {
        console.setGraphicsMode();
        console.setTextMode();
      }
      try {
        c.act(console);
        // Reached only if the call returned normally; the catch below handles the expected
        // refusal.
        ADD_FAILURE() << c.name << " was accepted in text mode";
      } catch (const UsageError& e) {
        EXPECT_EQ(e.code, 5) << c.name;
        EXPECT_EQ(e.location, c.location) << c.name;
      }
    }
  }
}

// ---- Drawing strings ----

TEST_F(Graphics, DrawingStringCommands) {
  struct Case {
    const char* name;
    const char* commands;  // from the point (4, 4) of a fresh screen
    const char* picture;   // pixels 0-11 by 0-7; nothing else may be drawn
  };
  const Case cases[] = {
      {"a lone U moves one up", "U",
       "............\n"
       "............\n"
       "............\n"
       "....3.......\n"
       "....3.......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"R3 colours four pixels and ends three right", "R3 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....3331....\n"
       "............\n"
       "............\n"
       "............\n"},
      {"lower case acts the same, blanks before a count too", "r 3c1r0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....3331....\n"
       "............\n"
       "............\n"
       "............\n"},
      {"BL2 moves without drawing", "BL2 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "..1.........\n"
       "............\n"
       "............\n"
       "............\n"},
      {"diagonals E F G H", "E2F2G2H2",
       "............\n"
       "............\n"
       "......3.....\n"
       ".....3.3....\n"
       "....3...3...\n"
       ".....3.3....\n"
       "......3.....\n"
       "............\n"},
      {"NR5 draws but keeps the point", "NR5 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....133333..\n"
       "............\n"
       "............\n"
       "............\n"},
      {"B applies to the next move only", "BR2R2",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "......333...\n"
       "............\n"
       "............\n"
       "............\n"},
      {"B and N are cleared by any other command", "B C1 R2 N S4 R2 C2R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....11112...\n"
       "............\n"
       "............\n"
       "............\n"},
      {"A, TA and P clear B and N too", "B A0 R2 N TA0 R2 B P0,3 R2 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....3333331.\n"
       "............\n"
       "............\n"
       "............\n"},
      {"ta in lower case, at both ends of its range", "ta-360 r1 Ta360 R1 tA-270 R2",
       "............\n"
       "............\n"
       "......3.....\n"
       "......3.....\n"
       "....333.....\n"
       "............\n"
       "............\n"
       "............\n"},
      {"absolute M is not scaled", "S8 M10,6 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....33......\n"
       "......333...\n"
       ".........31.\n"
       "............\n"},
      {"relative M is scaled", "S8 M+2,-1 C1R0",
       "............\n"
       "............\n"
       "........1...\n"
       "......33....\n"
       "....33......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"relative M to the left", "BM-3,+2 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       ".1..........\n"
       "............\n"},
      {"S2: R3 moves one pixel", "S2 R3 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....31......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"S2: the fraction of L3 is dropped toward zero", "S2 L3 C1R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "...13.......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"A1 turns R into up", "A1 R3",
       "............\n"
       "....3.......\n"
       "....3.......\n"
       "....3.......\n"
       "....3.......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"A2 turns R into left, A3 into down", "A2 R2 A3 R2",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "..333.......\n"
       "..3.........\n"
       "..3.........\n"
       "............\n"},
      {"TA-90 is A3, TA360 is A0", "TA-90 R2 TA360 R2",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....3.......\n"
       "....3.......\n"
       "....333.....\n"
       "............\n"},
      {"TA45 rounds the turned move", "TA45 R4",
       "............\n"
       ".......3....\n"
       "......3.....\n"
       ".....3......\n"
       "....3.......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"colour modulo 4, even of a huge number", "C6 R0 C99999999999999999999999 BR1 R0",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....23......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"P fills up to the border colour", "BM1,1 C1 R6 D4 L6 U4 BM3,3 C3 R1 BM4,2 P2,1",
       "............\n"
       ".1111111....\n"
       ".1222221....\n"
       ".1222221....\n"
       ".1222221....\n"
       ".1111111....\n"
       "............\n"
       "............\n"},
      {"P on the border colour fills nothing", "C1 R0 P2,1",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....1.......\n"
       "............\n"
       "............\n"
       "............\n"},
      {"separators between commands are skipped", " R1, ;\tR1\nR1;",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "....3333....\n"
       "............\n"
       "............\n"
       "............\n"},
      {"an empty string and lone prefixes do nothing", "B N",
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"
       "............\n"},
  };
  // Move lengths are scaled by S / 4 and cut toward zero: with S2, R3 is 3 * 2 / 4 = 1.5 and moves
  // one pixel. With TA45, R4 is about 2.83 along each axis and rounds to 3, ending at (7, 1).
  for (const Case& c : cases) {
    console.setGraphicsMode();
    // An S command in an earlier case outlasts setGraphicsMode, so the scale is put back to one
    // pixel per unit here.
    console.draw("S4");
    // Plotting in colour 0 on the blank screen sets the start point without leaving a pixel that
    // the picture would have to include.
    console.plot(4, 4, 0);
    console.draw(c.commands);
    const std::string picture = window(0, 0, 12, 8);
    EXPECT_EQ(picture, c.picture) << c.name << ": \"" << c.commands << "\"";
    // The window has 12 * 8 = 96 pixels, so 96 less its dots is the number coloured inside. A
    // larger total on the screen means that something was drawn elsewhere.
    EXPECT_EQ(colouredPixels(), 96 - count(picture, '.')) << c.name << ": drawn outside";
  }
}

// The trailing B ends with its own string; carried over, it would make R1 move without drawing.
// Colour and scale do carry over: 1 * 8 / 4 is two pixels, so x = 4 to 6 are coloured.
TEST_F(Graphics, PenStateLastsAcrossDrawingStringsButPrefixesDoNot) {
  console.plot(4, 4, 0);
  console.draw("C1 S8 B");
  console.draw("R1");  // colour 1, two pixels, drawn
  EXPECT_EQ(window(3, 4, 5, 1), ".111.\n");
}

TEST_F(Graphics, PFillsTheWholeScreenAroundAnOpenPoint) {
  // Nothing on the blank screen has the border colour 2, so the fill from the centre stops only at
  // the screen's edges.
  console.draw("P1,2");
  EXPECT_EQ(colouredPixels(), kPixelWidth * kPixelHeight);
  console.drawLine(0, 50, 319, 50, 2);
  console.draw("BM10,10 P0,2");  // the part above the line only
  EXPECT_EQ(window(10, 48, 1, 5), ".\n.\n2\n1\n1\n");
  // Rows 0 to 49 were emptied, while the line on row 50 and the 149 rows below it stay coloured:
  // 320 * 150 = 48,000 pixels.
  EXPECT_EQ(colouredPixels(), kPixelWidth * (kPixelHeight - 50));
}

TEST_F(Graphics, HugeNumbersInDrawingStringsSaturate) {
  console.plot(4, 4, 0);
  // The scaled length, 999,999,999 * 255 / 4, is about 64 billion and exceeds a 32-bit int. The
  // line must still run right to the edge, covering x = 4 to 319.
  console.draw("S255R999999999");
  int row = 0;
  for (int x = 4; x < kPixelWidth; ++x) row += screen().pixel(x, 4) == 3 ? 1 : 0;
  EXPECT_EQ(row, kPixelWidth - 4);
  EXPECT_EQ(colouredPixels(), kPixelWidth - 4);

  console.clearScreen();
  // S4 undoes the scale of 255, which clearScreen does not reset. Both offsets stop at the same
  // limit, so the move stays on the diagonal from (4, 4) to (199, 199), 196 pixels.
  console.draw("S4 BM4,4 C1 M+99999999999999999999,+99999999999999999999");
  int diagonal = 0;
  for (int i = 4; i < kPixelHeight; ++i) diagonal += screen().pixel(i, i) == 1 ? 1 : 0;
  EXPECT_EQ(diagonal, kPixelHeight - 4);
  EXPECT_EQ(colouredPixels(), kPixelHeight - 4);

  // None of these may overflow or take long; the point stays far out and draws nothing more.
  const char* const extremes[] = {
      "S255 TA45 U99999999999999999999 TA-45 D99999999999999999999",
      "S1 M-99999999999999999999,99999999999999999999",
      "BM99999999999999999999,-99999999999999999999 L99999999999999999999 P1,2",
      "BM-99999999999999999999,-99999999999999999999 S255 M-99999999999999999999,-1",
  };
  for (const char* const commands : extremes) {
    console.setGraphicsMode();
    // The start at y = 300 is below the last row, 199, and the paths from there do not cross the
    // screen, so one coloured pixel is enough to reveal a wrapped coordinate.
    console.draw("S4 BM0,300");
    console.draw(commands);
    EXPECT_EQ(colouredPixels(), 0) << commands;
  }
}

// The cases are unknown letters, missing numbers and values out of range: S takes 1 to 255, A 0 to
// 3 and TA -360 to 360. Plain moves take no sign, and a carriage return is refused although tab
// and newline separate commands.
TEST_F(Graphics, MalformedDrawingStringsAreUsageErrors) {
  const char* const cases[] = {
      "Q",    "X",  "XA$;", "M",     "M5",     "M5,", "M,5",
      "M+,3", "C",  "CR",   "S0",    "S256",   "S",   "S99999999999999999999",
      "A4",   "A",  "A-1",  "TA361", "TA-361", "T90", "TA",
      "TB3",  "P1", "P1,",  "P,1",   "R-1",    "U+2", "R3\r",
      "R1 Z", "B!",
  };
  for (const char* const commands : cases) {
    // Gives each string a fresh picture and pen; a string refused halfway has already carried out
    // its earlier commands.
    console.setGraphicsMode();
    try {
      console.draw(commands);
      ADD_FAILURE() << "\"" << commands << "\" was accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.code, 5) << commands;
      EXPECT_EQ(e.location, "draw") << commands;
    }
  }
  // The commands before the fault have been carried out.
  console.setGraphicsMode();
  console.plot(4, 4, 0);
  EXPECT_THROW(console.draw("R2 Z R2"), UsageError);
  // The first R2 colours x = 4 to 6. A second one would have gone on to x = 8, so the string
  // stopped at Z.
  EXPECT_EQ(window(3, 4, 6, 1), ".333..\n");
}

// A string drawn once from an open point on the screen, then again from many points, near the edges
// and far off the screen among them, and with the pen as it was or changed, leaves the picture,
// the current point and the pen as on a console that draws it there for the first time.
TEST(DrawingStringsDrawnAgain, SetWhatTheirFirstRunWould) {
  const std::string strings[] = {
      std::string("c2") + kFrameA,
      std::string("c0") + kFrameB,
      "S8 C1 R3 TA45 U4 A1 E2 NR5 BD2 C3 L2",
      "S6 F3 G2 H1 TA-30 M+3,-2 C2 R2 A2 NU3 B",
      "R3 D2 NL2 BU1 E1",                // in the pen's colour, scale and angle
      "R2 S8 R2 C2 TA90 R2",             // in the pen's colour, scale and angle before it sets them
      "C1 BM10,10 R5",                   // an absolute move: the same pixels from every start point
      "C2 R6 D4 L6 U4 BF2 P1,2 BD5 R1",  // a fill: what it sets depends on the picture
      "R400 L400 D2 R3",                 // leaves the screen
      "R2 Z R2",                         // a fault after a move
  };
  // The start points combine the middle of the screen, positions at and just beyond its edges, and
  // far-off values. The large ones convert to float exactly, so both consoles start from precisely
  // the point listed.
  const int xs[] = {-40, -6, 0, 2, 150, 309, 317, 319, 330, 16'777'000, -2'000'000'000};
  const int ys[] = {-20, -3, 0, 100, 190, 196, 199, 205, -16'777'000, 2'100'000'000};
  // The string at (x, y), then a move that shows the current point, pen colour, scale and angle.
  const auto drawAt = [](Console& console, const std::string& commands, int x, int y) {
    // Colouring the start in 1 gives figures drawn over it, and the fill, something other than a
    // blank picture to work on.
    console.plot(static_cast<Number>(x), static_cast<Number>(y), 1);
    try {
      console.draw(commands);
    } catch (const UsageError&) {
      // After a usage error the closing move is left out, but the caller still compares the pixels
      // drawn before it.
      return;
    }
    // Where this stroke starts shows the current point, its length the scale, its direction the
    // angle and its colour the pen, so a difference in one of them becomes a difference in the
    // picture.
    console.draw("R8 D4");
  };
  // S4 leaves the pen as it was; the others change one setting each, which matters for strings
  // that draw before setting it themselves.
  const char* const pens[] = {"S4", "S8", "C1", "TA90"};
  for (const std::string& commands : strings) {
    for (const char* const pen : pens) {
      frontend::HeadlessHost againHost;
      Console again{againHost};
      again.setGraphicsMode();
      // This first run, with the starting pen in the middle of the screen, is what a console might
      // remember. The later runs on the same console must not be coloured by it.
      drawAt(again, commands, 150, 100);
      for (const int x : xs) {
        for (const int y : ys) {
          again.setGraphicsMode();
          // The string may have left another scale behind, which setGraphicsMode keeps; S4
          // restores the one a new console starts with before the pen under test is applied.
          again.draw("S4");
          again.draw(pen);
          drawAt(again, commands, x, y);

          // A new console per start point has no earlier run of the string to draw on, so its
          // screen is the expected result.
          frontend::HeadlessHost firstHost;
          Console first{firstHost};
          first.setGraphicsMode();
          first.draw(pen);
          drawAt(first, commands, x, y);
          // Compares the complete screens, so mode, cursor and colours have to agree as well as
          // the pixels.
          EXPECT_TRUE(again.screen() == first.screen())
              << commands << " after " << pen << " at " << x << "," << y;
        }
      }
    }
  }
}

// ---- The horse figures ----

TEST_F(Graphics, HorseFiguresAreTheirPicturesAndEraseExactly) {
  struct Case {
    const char* name;
    const char* frame;
    // Held by reference, so the picture must outlive the table; the shared pictures of the race
    // tests do.
    const std::vector<std::string>& picture;
  };
  const Case cases[] = {{"frameA", kFrameA, kFrameAPicture}, {"frameB", kFrameB, kFrameBPicture}};
  for (const Case& c : cases) {
    // The second pass draws over a screen full of colour 1, where a wrongly touched pixel shows
    // even when it is set to 0.
    for (const bool overTrack : {false, true}) {
      console.setGraphicsMode();
      if (overTrack) fillScreen();
      const int before = colouredPixels();
      console.plot(100, 50, 1);
      console.draw(std::string("c2") + c.frame);
      // The window starts ten pixels left of the reference point, which therefore falls in column
      // 10 of its top row.
      const std::string drawn = window(90, 50, 14, 8);
      std::string want = figure(c.picture, '2');
      if (overTrack) {
        // Over the track the figure's gaps must keep the track's colour, so the dots of the
        // expected picture become 1.
        for (char& p : want) p = p == '.' ? '1' : p;
      }
      EXPECT_EQ(drawn, want) << c.name << (overTrack ? " over the track" : "");
      EXPECT_EQ(count(drawn, '2'), 33) << c.name;
      // On the full screen the figure only recolours pixels that were already counted, so the
      // total stays at 64,000; on the blank one it grows by 33.
      EXPECT_EQ(colouredPixels(), before + (overTrack ? 0 : 33)) << c.name << ": drawn outside";

      console.plot(100, 50, 0);
      console.draw(std::string("c0") + c.frame);
      const std::string erased = window(90, 50, 14, 8);
      EXPECT_EQ(count(erased, '2'), 0) << c.name;
      // Erasing writes colour 0 and does not bring back what was underneath: over the track 33
      // holes remain, while the blank window returns to 112 dots.
      EXPECT_EQ(count(erased, '.'), overTrack ? 33 : 14 * 8) << c.name;
      EXPECT_EQ(colouredPixels(), before - (overTrack ? 33 : 0)) << c.name << ": erased outside";
    }
  }
}

TEST_F(Graphics, HorseFiguresAtTheRightEdgeAreCut) {
  // The figure reaches from x - 10 to x + 3. At 310 it fits with room to spare, at 316 its last
  // column is 319, and at 320 the reference point itself is off the screen and only ten columns
  // can show.
  for (const int x : {310, 316, 320}) {
    console.clearScreen();
    console.plot(x, 50, 1);
    console.draw(std::string("c2") + kFrameA);
    std::string want;
    for (const std::string& row : kFrameAPicture) {
      for (int column = 0; column < 14; ++column) {
        // Cut columns are expected as dots, which is also how window() reports positions off the
        // screen.
        const bool shown = x - 10 + column < kPixelWidth && row[column] != '.';
        want.push_back(shown ? '2' : '.');
      }
      want.push_back('\n');
    }
    EXPECT_EQ(window(x - 10, 50, 14, 8), want) << "x = " << x;
    EXPECT_EQ(colouredPixels(), count(want, '2')) << "x = " << x;
  }
}

// Row 200 is where drawHorses puts lane 5. The figures extend downwards from their reference
// point, so both the point and the figure must stay invisible.
TEST_F(Graphics, HorsesBelowTheScreenChangeNothing) {
  console.plot(0, 200, 1);
  console.draw(std::string("c2") + kFrameA);
  console.plot(0, 200, 1);
  console.draw(std::string("c2") + kFrameB);
  EXPECT_EQ(colouredPixels(), 0);
}

// ---- Text in the picture ----

TEST(GlyphTable, IsTheCgaFont) {
  struct Case {
    int code;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {'A',
       {"..##....", ".####...", "##..##..", "##..##..", "######..", "##..##..", "##..##..",
        "........"}},
      {130,
       {"...###..", "........", ".####...", "##..##..", "######..", "##......", ".####...",
        "........"}},
      {176,
       {"..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.", "#...#...", "..#...#.",
        "#...#..."}},
      {177,
       {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
        "#.#.#.#."}},
      {178,
       {"##.##.##", ".###.###", "##.##.##", "###.###.", "##.##.##", ".###.###", "##.##.##",
        "###.###."}},
      {19,
       {".##..##.", ".##..##.", ".##..##.", ".##..##.", ".##..##.", "........", ".##..##.",
        "........"}},
      {219,
       {"########", "########", "########", "########", "########", "########", "########",
        "########"}},
      {32,
       {"........", "........", "........", "........", "........", "........", "........",
        "........"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) {
      std::string row;
      // The highest bit is the leftmost pixel, so the top row of A, with its third and fourth
      // pixels set, is the byte 0x30.
      for (int bit = 7; bit >= 0; --bit)
        row.push_back((kGlyphRows[c.code][r] >> bit) & 1 ? '#' : '.');
      rows.push_back(row);
    }
    EXPECT_EQ(joined(rows), joined(c.rows)) << "code " << c.code;
  }
  // Codes 0, 32 and 255 are left out because they display as blanks.
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    int ink = 0;
    // Counts rows that have a pixel set, not the pixels themselves; one such row is enough to show
    // that the glyph is not empty.
    for (const std::uint8_t row : kGlyphRows[code]) ink += row != 0 ? 1 : 0;
    EXPECT_GT(ink, 0) << "code " << code << " is blank";
  }
}

TEST_F(Graphics, TextReplacesTheWholeCell) {
  // With colour 1 everywhere, a character that painted only its strokes would leave 1s in the
  // gaps; the expected cell has 0 there.
  fillScreen();
  console.locate(2, 3);
  console.printText("A");
  std::string want;
  for (int r = 0; r < 8; ++r) {
    for (int bit = 7; bit >= 0; --bit) want.push_back((kGlyphRows[65][r] >> bit) & 1 ? '3' : '.');
    want.push_back('\n');
  }
  // Cells are 8 by 8 pixels and counted from 1, so row 2, column 3 begins at x = (3 - 1) * 8 = 16
  // and y = (2 - 1) * 8 = 8.
  EXPECT_EQ(window(16, 8, 8, 8), want);
  EXPECT_EQ(window(15, 8, 1, 8), "1\n1\n1\n1\n1\n1\n1\n1\n");  // the cells around are untouched
  EXPECT_EQ(window(16, 7, 8, 1), "11111111\n");

  console.setColor(std::nullopt, std::nullopt, 2);  // graphics text colour 2
  console.locate(25, 40);
  console.printText("\xDB");
  // Code 0xDB is the full block, so the new text colour fills the cell. Row 25, column 40 ends at
  // pixel (319, 199), and printing there must not scroll the picture.
  EXPECT_EQ(window(312, 192, 8, 8),
            "22222222\n22222222\n22222222\n22222222\n22222222\n"
            "22222222\n22222222\n22222222\n");
}

TEST_F(Graphics, ScrollMovesTextRowsUpAndKeepsRowTwentyFive) {
  console.plot(0, 3, 1);    // text row 1: lost
  console.plot(1, 8, 2);    // row 2: to row 1
  console.plot(2, 191, 3);  // row 24: to row 23
  console.plot(3, 192, 1);  // row 25: stays
  console.plot(4, 199, 2);
  console.locate(24, 1);
  // A new line on row 24 scrolls rows 1 to 24 up by one text row, or 8 pixels: the pixel at y =
  // 191 moves to 183, while row 25, from y = 192, is left alone.
  console.newLine();
  EXPECT_EQ(screen().pixel(0, 3), 0);
  EXPECT_EQ(screen().pixel(1, 0), 2);
  EXPECT_EQ(screen().pixel(2, 183), 3);
  EXPECT_EQ(screen().pixel(3, 192), 1);
  EXPECT_EQ(screen().pixel(4, 199), 2);
  // Five pixels were plotted and the one in the top text row scrolled away, leaving four.
  EXPECT_EQ(colouredPixels(), 4);
  for (int y = 184; y < 192; ++y) {
    // ASSERT stops at the first wrong pixel; otherwise a row left uncleared could report up to
    // 2,560 failures.
    for (int x = 0; x < kPixelWidth; ++x) ASSERT_EQ(screen().pixel(x, y), 0) << x << "," << y;
  }
}

// The shown screen keeps the graphics screen's text as characters too, for a front end that shows
// it as text: printed, scrolled with the rows, cleared with the picture.
TEST_F(Graphics, CellsKeepTheCharactersLastPrinted) {
  console.locate(3, 35);
  // Six letters from column 35 end exactly in column 40, so the word fills the row to its edge
  // without going on to the next.
  console.printText("ARRIVO");
  console.locate(4, 1);
  console.printText("IVO");
  EXPECT_EQ(testing::screenRow(screen(), 3), std::string(34, ' ') + "ARRIVO");
  EXPECT_EQ(testing::screenRow(screen(), 4), "IVO");
  console.locate(25, 1);
  console.printText("Via");
  console.plot(100, 27, 2);  // drawing over a cell leaves its character
  // Pixel (100, 27) belongs to this cell: 27 / 8 + 1 gives row 4 and 100 / 8 + 1 gives column 13,
  // dropping the fractions.
  EXPECT_EQ(screen().cell(4, 13).character, ' ');
  EXPECT_EQ(screen().cell(4, 1), (Cell{'I', 7}));

  console.locate(24, 1);
  console.newLine();  // rows 2-24 move up; row 25 stays
  EXPECT_EQ(testing::screenRow(screen(), 2), std::string(34, ' ') + "ARRIVO");
  EXPECT_EQ(testing::screenRow(screen(), 3), "IVO");
  EXPECT_EQ(testing::screenRow(screen(), 24), "");
  EXPECT_EQ(testing::screenRow(screen(), 25), "Via");

  console.clearScreen();
  // Row 25 is included: scrolling spares it, but clearing the screen must empty it too.
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(testing::screenRow(screen(), row), "") << row;
}

}  // namespace
}  // namespace zr
