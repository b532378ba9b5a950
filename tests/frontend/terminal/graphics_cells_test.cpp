/*
 * Checks how a 320 x 200 picture of four colours becomes a frame of terminal cells: half blocks,
 * quadrants or sextants for the drawing, real characters for text still intact. The tests build a
 * ConsoleScreen by hand, draw pixels or glyphs into it, pass viewOf of it with a terminal size and
 * a cell kind to renderTerminalFrame, and compare the cells that come back. graphicsScaleFor is
 * tested for the scale it picks, and the frame for where the picture then lies. Pixels and frame
 * cells count from 0, while the text rows and columns used for printing count from 1, so the
 * expected positions convert between the two.
 */
#include "frontend/terminal/graphics_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/console_screen.h"
#include "console/graphics.h"
#include "support/race_pictures.h"

namespace zr::frontend::terminal {
namespace {

// Background 10 with palette 0: the race screen's colours.
constexpr Rgb kLightGreen = 0x55FF55, kGreen = 0x00AA00, kRed = 0xAA0000, kBrown = 0xAA5500;
// Indexed by a pixel's colour number, 0 to 3. Entry 0 follows the screen's background and the
// other three its palette, so the table holds only for the background and palette that
// graphicsScreen() sets.
constexpr std::array<Rgb, 4> kColours = {kLightGreen, kGreen, kRed, kBrown};

// A graphics screen with nothing drawn on it, its fields set directly. Tests rely on every
// untouched pixel being colour 0, which shows as light green, and on text drawn in colour 3, which
// shows as brown, unless they change those fields themselves.
ConsoleScreen graphicsScreen() {
  ConsoleScreen screen;
  screen.mode = ScreenMode::graphics;
  screen.modeSet = true;
  screen.width = 40;
  screen.background = 10;
  screen.palette = 0;
  screen.graphicsTextColour = 3;
  return screen;
}

// What a terminal cell shows in its upper and lower half.
std::pair<Rgb, Rgb> halves(const TerminalCell& cell) {
  // Different characters can show the same thing: an all-red cell may be a blank on red or a full
  // block in red. Reducing both to a pair of colours lets a test check what is seen and not how it
  // was encoded. Any other character records a failure and gives black for both halves, so the
  // caller runs on.
  switch (cell.character) {
    case U' ':
      return {cell.background, cell.background};
    case U'\u2580':
      return {cell.foreground, cell.background};
    case U'\u2584':
      return {cell.background, cell.foreground};
    case U'\u2588':
      return {cell.foreground, cell.foreground};
    default:
      ADD_FAILURE() << "not a block: U+" << std::hex << static_cast<int>(cell.character);
      return {};
  }
}

// Text as the terminal shows it and prints it, printed into the picture as the console does: the
// glyph in the text colour, the character kept with the cell.
void printAt(ConsoleScreen& screen, int row, int column, std::string_view text) {
  // Row and column count from 1, and the column only moves right with no wrap, so the text has to
  // fit in its row.
  for (const char c : text) {
    drawGlyph(screen, row, column, static_cast<std::uint8_t>(c));
    // The glyph is drawn before the column moves on, so both steps hit the same cell. Both are
    // needed: a cell is shown as text only when its stored character and its pixels agree. The
    // cast keeps codes above 127 from turning negative.
    screen.cell(row, column++).character = static_cast<std::uint8_t>(c);
  }
}

// The order of strength, weakest first, is 0, 1, 3, 2. Strength decides and not the number of
// pixels: one pixel of 2 beats fifteen of 3 in the same half.
TEST(GraphicsCells, StrongestColourWinsInEachHalf) {
  struct Pixel {
    int x, y, colour;
  };
  struct Case {
    const char* name;
    std::vector<Pixel> pixels;  // inside the terminal cell of pixels x 40-43, y 40-47
    // Colour numbers, used as indexes into kColours.
    int upper, lower;
  };
  // At 80 x 25 a terminal cell covers 4 x 8 pixels, so x 40-43 and y 40-47 are column 10 and row
  // 5. The upper half is y 40-43, the lower y 44-47; the cases put pixels on the edges of both,
  // such as y 43 and 44.
  const Case cases[] = {
      {"nothing drawn", {}, 0, 0},
      {"one pixel of colour 1 above", {{41, 42, 1}}, 1, 0},
      {"one pixel of colour 1 below", {{43, 47, 1}}, 0, 1},
      {"3 beats 1", {{40, 40, 1}, {41, 40, 1}, {43, 43, 3}}, 3, 0},
      {"2 beats 3 and 1", {{40, 41, 3}, {42, 41, 2}, {43, 41, 1}}, 2, 0},
      {"one pixel of 2 among fifteen of 3",
       {{40, 44, 3},
        {41, 44, 3},
        {42, 44, 3},
        {43, 44, 3},
        {40, 45, 3},
        {41, 45, 3},
        {42, 45, 3},
        {43, 45, 3},
        {40, 46, 3},
        {41, 46, 3},
        {42, 46, 3},
        {43, 46, 3},
        {40, 47, 3},
        {41, 47, 3},
        {42, 47, 3},
        {43, 47, 2}},
       0,
       2},
      {"each half its own", {{40, 43, 2}, {40, 44, 3}}, 2, 3},
      {"both halves alike", {{40, 40, 1}, {43, 47, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    ConsoleScreen screen = graphicsScreen();
    for (const Pixel& p : c.pixels) screen.pixel(p.x, p.y) = static_cast<std::uint8_t>(p.colour);
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, CellKind::halfBlocks);
    EXPECT_EQ(halves(frame.at(5, 10)), std::pair(kColours[static_cast<std::size_t>(c.upper)],
                                                 kColours[static_cast<std::size_t>(c.lower)]))
        << c.name;
    // The cells above, below, left and right must stay plain, which shows that a pixel on the
    // cell's edge is not counted in the next one as well.
    for (const auto& [row, column] : {std::pair{4, 10}, {6, 10}, {5, 9}, {5, 11}}) {
      EXPECT_EQ(halves(frame.at(row, column)), std::pair(kLightGreen, kLightGreen))
          << c.name << ": neighbour " << row << "," << column;
    }
  }
}

// At 80 x 25 each half cell stands for 4 x 4 pixels, so a line one pixel wide is a small minority
// in its half and would vanish if the commonest colour won.
TEST(GraphicsCells, OnePixelLinesStayVisible) {
  ConsoleScreen screen = graphicsScreen();
  for (int x = 0; x < kPixelWidth; ++x) screen.pixel(x, 24) = 1;  // a lane line
  for (int y = 1; y <= 176; ++y) screen.pixel(29, y) = 1;         // a distance line
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, CellKind::halfBlocks);
  for (int column = 0; column < 80; ++column) {
    // The lane line at y 24 is the first pixel row of terminal row 3 (24 / 8), so it colours upper
    // halves only. The distance line at x 29 is in column 7 (29 / 4) and colours the lower half
    // there too.
    const Rgb lower = column == 7 ? kGreen : kLightGreen;
    EXPECT_EQ(halves(frame.at(3, column)), std::pair(kGreen, lower)) << "column " << column;
  }
  for (int row = 0; row <= 21; ++row) {
    EXPECT_EQ(halves(frame.at(row, 7)), std::pair(kGreen, kGreen)) << "row " << row;
    // Only the lower half is compared, because in row 3 the lane line colours the upper half of
    // column 8.
    EXPECT_EQ(halves(frame.at(row, 8)).second, kLightGreen) << "row " << row;
  }
  // 176 is 22 x 8, so the line's last pixel is the first pixel row of terminal row 22: one pixel
  // is enough to colour the upper half, and the lower half has none.
  EXPECT_EQ(halves(frame.at(22, 7)), std::pair(kGreen, kLightGreen));  // the line ends at y 176
  EXPECT_EQ(halves(frame.at(23, 7)), std::pair(kLightGreen, kLightGreen));
}

// Labels stay text at every scale: the character in the top-left terminal cell of its 8x8 cell.
TEST(GraphicsCells, TextCellsStillShowingTheirGlyphAreCharacters) {
  struct Case {
    TerminalSize size;
    int across, down;  // terminal cells per text cell
  };
  // Each size is an exact multiple of the 40 x 25 text cells, so the picture starts at row 0,
  // column 0 and the positions below need no offset.
  const Case cases[] = {{{80, 25}, 2, 1}, {{160, 50}, 4, 2}, {{320, 100}, 8, 4}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows);
    ConsoleScreen screen = graphicsScreen();
    printAt(screen, 1, 15, "Pronti ...");
    screen.graphicsTextColour = 1;
    printAt(screen, 9, 40, "A");
    screen.graphicsTextColour = 3;
    printAt(screen, 23, 2, "100");
    // The "o" is in text column 17, whose pixels start at x 128, and y 6 is within text row 1. The
    // stored character stays "o", but the pixels no longer match its glyph, so the cell has to be
    // shown as blocks.
    screen.pixel(8 * 16 + 3, 6) = 2;     // a horse's pixel in the "o" of "Pronti"
    drawGlyph(screen, 23, 3, '7');       // pixels of another glyph over the "0" ...
    screen.cell(23, 3).character = '0';  // ... drawn there without printing it
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), c.size, CellKind::halfBlocks);

    // Turns a text cell counted from 1, plus an offset inside it, into a terminal cell counted
    // from 0. At 160 x 50, text row 9, column 40 starts at terminal row 8 x 2 = 16, column 39 x 4
    // = 156.
    const auto cellAt = [&](int row, int column, int dx, int dy) -> const TerminalCell& {
      return frame.at((row - 1) * c.down + dy, (column - 1) * c.across + dx);
    };
    // The blank at index 2 holds the place of the "o" so that the other letters keep their index;
    // the loop skips it.
    const std::u32string pronti = U"Pr nti ...";
    for (int k = 0; k < 10; ++k) {
      if (k == 2) continue;
      for (int dy = 0; dy < c.down; ++dy) {
        for (int dx = 0; dx < c.across; ++dx) {
          // A character takes one terminal cell however large its text cell is, so the remaining
          // cells of the block must be blanks on the same background.
          const char32_t expected = dx == 0 && dy == 0 ? pronti[static_cast<std::size_t>(k)] : U' ';
          const TerminalCell& cell = cellAt(1, 15 + k, dx, dy);
          EXPECT_EQ(cell.character, expected) << name << " letter " << k << " +" << dx << "," << dy;
          EXPECT_EQ(cell.background, kLightGreen) << name << " letter " << k;
          if (expected != U' ') {
            EXPECT_EQ(cell.foreground, kBrown) << name << " letter " << k;
          }
        }
      }
    }
    // The cell drawn over shows blocks, the horse's red among them.
    bool red = false;
    // The red pixel falls in a single terminal cell: the first one's lower half at 80 x 25, but
    // offset 3, 3 and the upper half at 320 x 100. Searching the whole text cell spares a position
    // for each scale. halves() also fails the test here if a letter is still shown.
    for (int dy = 0; dy < c.down; ++dy) {
      for (int dx = 0; dx < c.across; ++dx) {
        const auto [upper, lower] = halves(cellAt(1, 17, dx, dy));
        red = red || upper == kRed || lower == kRed;
      }
    }
    EXPECT_TRUE(red) << name;
    // The current text colour is 3 again when the frame is rendered, so the green must come from
    // what was drawn while it was 1.
    EXPECT_EQ(cellAt(9, 40, 0, 0), (TerminalCell{U'A', kGreen, kLightGreen, false})) << name;
    EXPECT_EQ(cellAt(23, 2, 0, 0).character, U'1') << name;
    // The stored "0" and the drawn "7" disagree, so neither may appear as a character. Its
    // neighbours, the "1" before and the "0" after, are still text.
    EXPECT_NE(cellAt(23, 3, 0, 0).character, U'0') << name;
    EXPECT_NE(cellAt(23, 3, 0, 0).character, U'7') << name;
    EXPECT_EQ(cellAt(23, 4, 0, 0).character, U'0') << name;
  }
}

// A cell covers 4 x 8, 2 x 4 or 1 x 2 pixels, and the finest of these that fits is taken. Dropping
// the last text row is preferred to a coarser scale: 160 x 48 has room for all 200 rows at 4
// pixels across, but gets 2 across with 192 rows.
TEST(GraphicsCells, FinestScaleThatFitsCentred) {
  struct Case {
    TerminalSize size;
    int across;     // pixels per terminal cell across; none fits when 0
    int pixelRows;  // 192: the last text row left out
    TerminalPosition origin;
  };
  // The origin is half the spare space, rounded down. At 159 x 60 one column is missing for the
  // 160 that 2 pixels across need, so the picture is 80 x 25 cells and starts at row (60 - 25) / 2
  // = 17, column (159 - 80) / 2 = 39.
  const Case cases[] = {
      {{80, 25}, 4, 200, {0, 0}},    {{80, 24}, 4, 192, {0, 0}},  {{100, 30}, 4, 200, {2, 10}},
      {{159, 60}, 4, 200, {17, 39}}, {{160, 48}, 2, 192, {0, 0}}, {{160, 50}, 2, 200, {0, 0}},
      {{200, 60}, 2, 200, {5, 20}},  {{320, 96}, 1, 192, {0, 0}}, {{330, 110}, 1, 200, {5, 5}},
      {{79, 25}, 0, 0, {0, 0}},      {{80, 23}, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows);
    const std::optional<GraphicsScale> scale = graphicsScaleFor(c.size, CellKind::halfBlocks);
    if (c.across == 0) {
      EXPECT_FALSE(scale) << name;
      continue;
    }
    // Ends the test when there is no scale, since the next check dereferences it.
    ASSERT_TRUE(scale) << name;
    EXPECT_EQ(*scale, (GraphicsScale{c.across, 2 * c.across, c.pixelRows, CellKind::halfBlocks}))
        << name;

    ConsoleScreen screen = graphicsScreen();
    screen.pixel(0, 0) = 2;
    // In the last pixel row that a short terminal still shows, so it must appear at either height.
    screen.pixel(160, 191) = 1;
    screen.pixel(319, 199) = 3;  // in the row left out of a short terminal
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), c.size, CellKind::halfBlocks);
    const int down = 2 * c.across;
    // The terminal cell that holds a pixel, with the origin added. At 100 x 30, pixel 160, 191 is
    // at row 2 + 191 / 8 = 25, column 10 + 160 / 4 = 50.
    const auto cellOf = [&](int x, int y) -> const TerminalCell& {
      return frame.at(c.origin.row + y / down, c.origin.column + x / c.across);
    };
    EXPECT_EQ(halves(cellOf(0, 0)).first, kRed) << name;
    EXPECT_EQ(halves(cellOf(160, 191)).second, kGreen) << name;
    // Counted over the whole frame and not at one position, so that with 192 rows the left-out
    // pixel turns up nowhere, the surround included.
    int brown = 0;
    for (const TerminalCell& cell : frame.cells) {
      brown += halves(cell).first == kBrown || halves(cell).second == kBrown;
    }
    EXPECT_EQ(brown, c.pixelRows == 200 ? 1 : 0) << name;
    if (c.pixelRows == 200) {
      EXPECT_EQ(halves(cellOf(319, 199)).second, kBrown) << name;
    }
    // The surround in the colour that colour 0 shows.
    const int rows = c.pixelRows / down, columns = kPixelWidth / c.across;
    // Visits the cells outside the picture. For an exact fit such as 80 x 25 there are none and
    // the loop checks nothing.
    for (int row = 0; row < c.size.rows; ++row) {
      for (int column = 0; column < c.size.columns; ++column) {
        if (row >= c.origin.row && row < c.origin.row + rows && column >= c.origin.column &&
            column < c.origin.column + columns) {
          continue;
        }
        EXPECT_EQ(frame.at(row, column), (TerminalCell{U' ', kLightGreen, kLightGreen, false}))
            << name << " surround at " << row << "," << column;
      }
    }
  }
}

// Other colours than the race screen's, so that neither the palette nor the colour of undrawn
// halves can be fixed in the renderer. Pixel 4, 4 is in the lower half of column 1; the other two
// are in upper halves.
TEST(GraphicsCells, PaletteOneAndAnyBackground) {
  ConsoleScreen screen = graphicsScreen();
  screen.background = 1;
  screen.palette = 1;
  screen.pixel(0, 0) = 1;
  screen.pixel(4, 4) = 2;
  screen.pixel(8, 0) = 3;
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, CellKind::halfBlocks);
  constexpr Rgb kBlue = 0x0000AA, kCyan = 0x00AAAA, kMagenta = 0xAA00AA, kLightGrey = 0xAAAAAA;
  EXPECT_EQ(halves(frame.at(0, 0)), std::pair(kCyan, kBlue));
  EXPECT_EQ(halves(frame.at(0, 1)), std::pair(kBlue, kMagenta));
  EXPECT_EQ(halves(frame.at(0, 2)), std::pair(kLightGrey, kBlue));
}

// Paints the pixels of the terminal cell at row 5, column 10 of an 80 x 25 terminal (x 40-43,
// y 40-47): one string per pixel row, '.' for colour 0, digits for colours 1-3.
void paintCell(ConsoleScreen& screen, const std::array<const char*, 8>& rows) {
  // Writes all 32 pixels, overwriting what was there. Each string needs at least four characters,
  // as its length is not checked.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 4; ++x) {
      const char pixel = rows[static_cast<std::size_t>(y)][x];
      screen.pixel(40 + x, 40 + y) = static_cast<std::uint8_t>(pixel == '.' ? 0 : pixel - '0');
    }
  }
}

// Quadrants split the cell into four 2 x 4 blocks; sextants into six 2-pixel-wide blocks of
// 3, 2 and 3 rows. Each block stands for its strongest colour; a cell of more than two keeps the
// strongest and the colour of most other blocks.
TEST(GraphicsCells, QuadrantsAndSextantsStandForTheirPixels) {
  // When the blocks show two colours, colour 0 is the background if present, otherwise the lower
  // right block's colour is. When they show more, the strongest is the foreground and only its
  // blocks are filled; the background is then chosen by counting pixels in the remaining blocks.
  struct Case {
    const char* name;
    CellKind kind;
    std::array<const char*, 8> pixels;
    char32_t character;
    Rgb foreground, background;  // the foreground only where the character is not a blank
  };
  // In the case of a tie, the upper right block is colour 2 and becomes the foreground. The other
  // three blocks hold eight pixels each of 1, 3 and 0, and 3 is the strongest of these, so the
  // background is brown. The seven pixels of colour 0 beside the 2 are not counted; with them
  // colour 0 would win. With "2.1." the two other blocks of colour 1 have just one such pixel
  // each, so there colour 0 is the background.
  const Case cases[] = {
      {"nothing drawn",
       CellKind::quadrants,
       {"....", "....", "....", "....", "....", "....", "....", "...."},
       U' ',
       0,
       kLightGreen},
      {"one pixel, upper left",
       CellKind::quadrants,
       {"1...", "....", "....", "....", "....", "....", "....", "...."},
       U'▘',
       kGreen,
       kLightGreen},
      {"one pixel, lower right",
       CellKind::quadrants,
       {"....", "....", "....", "....", "....", "....", "....", "...1"},
       U'▗',
       kGreen,
       kLightGreen},
      {"upper left and lower right",
       CellKind::quadrants,
       {".1..", "....", "....", "....", "....", "....", "....", "..1."},
       U'▚',
       kGreen,
       kLightGreen},
      {"a line down the left half",
       CellKind::quadrants,
       {".1..", ".1..", ".1..", ".1..", ".1..", ".1..", ".1..", ".1.."},
       U'▌',
       kGreen,
       kLightGreen},
      {"a line across the lower half",
       CellKind::quadrants,
       {"....", "....", "....", "....", "1111", "....", "....", "...."},
       U'▄',
       kGreen,
       kLightGreen},
      {"a one-pixel line in the upper right block",
       CellKind::quadrants,
       {"....", "....", "....", "..33", "....", "....", "....", "...."},
       U'▝',
       kBrown,
       kLightGreen},
      {"colour 0 in one block is still the background",
       CellKind::quadrants,
       {"..33", "..33", "..33", "..33", "33.3", "3333", "3333", "3333"},
       U'▟',
       kBrown,
       kLightGreen},
      {"without colour 0 the lower right block's colour is the background",
       CellKind::quadrants,
       {"1.1.", "....", "....", "....", "1...", "....", "....", "...3"},
       U'▛',
       kGreen,
       kBrown},
      {"three colours: the strongest, then the colour of most other pixels",
       CellKind::quadrants,
       {"2.1.", "....", "....", "....", "1...", "....", "....", "...."},
       U'▘',
       kRed,
       kLightGreen},
      {"three colours: the strongest, then the colour of most other pixels, not colour 0",
       CellKind::quadrants,
       {"2.11", "..11", "..11", "..11", "11..", "11..", "11..", "11.."},
       U'▘',
       kRed,
       kGreen},
      {"four colours: the strongest, then the stronger of a tie",
       CellKind::quadrants,
       {"11.2", "11..", "11..", "11..", "33..", "33..", "33..", "33.."},
       U'▝',
       kRed,
       kBrown},
      {"one pixel, top left",
       CellKind::sextants,
       {"1...", "....", "....", "....", "....", "....", "....", "...."},
       U'\U0001FB00',  // sextant-1
       kGreen,
       kLightGreen},
      {"pixel row 2 is in the top sextants",
       CellKind::sextants,
       {"....", "....", "1...", "....", "....", "....", "....", "...."},
       U'\U0001FB00',  // sextant-1
       kGreen,
       kLightGreen},
      {"pixel row 3 is in the middle sextants",
       CellKind::sextants,
       {"....", "....", "....", "1...", "....", "....", "....", "...."},
       U'\U0001FB03',  // sextant-3
       kGreen,
       kLightGreen},
      {"pixel row 5 is in the bottom sextants",
       CellKind::sextants,
       {"....", "....", "....", "....", "....", "...1", "....", "...."},
       U'\U0001FB1E',  // sextant-6
       kGreen,
       kLightGreen},
      {"a line across the middle",
       CellKind::sextants,
       {"....", "....", "....", "....", "1111", "....", "....", "...."},
       U'\U0001FB0B',  // sextant-34
       kGreen,
       kLightGreen},
      {"a line across the bottom",
       CellKind::sextants,
       {"....", "....", "....", "....", "....", "....", "....", "1111"},
       U'\U0001FB2D',  // sextant-56
       kGreen,
       kLightGreen},
      {"a line down the left half",
       CellKind::sextants,
       {"1...", "1...", "1...", "1...", "1...", "1...", "1...", "1..."},
       U'▌',
       kGreen,
       kLightGreen},
      {"all but one",
       CellKind::sextants,
       {"1..1", "....", "....", "1.1.", "....", "....", ".1..", "...."},
       U'\U0001FB1D',  // sextant-12345
       kGreen,
       kLightGreen},
      {"a horse's pixel over a line: the strongest, then the colour of most other pixels",
       CellKind::sextants,
       {"...2", "....", "....", "....", "1111", "....", "....", "...."},
       U'\U0001FB01',  // sextant-2
       kRed,
       kLightGreen},
      {"three colours, thin lines of the weakest among colour 0",
       CellKind::sextants,
       {"3..1", "....", "....", "1..1", "....", "1...", "....", "...."},
       U'\U0001FB00',  // sextant-1
       kBrown,
       kLightGreen},
      {"three colours, the second filling its sextants",
       CellKind::sextants,
       {"3.11", "..11", "..11", "11..", "11..", "11..", "11..", "11.."},
       U'\U0001FB00',  // sextant-1
       kBrown,
       kGreen},
      {"half blocks for the same pixels",
       CellKind::halfBlocks,
       {"3..1", "....", "....", "1..1", "....", "1...", "....", "...."},
       U'▀',
       kBrown,
       kGreen},
  };
  for (const Case& c : cases) {
    ConsoleScreen screen = graphicsScreen();
    paintCell(screen, c.pixels);
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, c.kind);
    const TerminalCell& cell = frame.at(5, 10);
    EXPECT_EQ(cell.character, c.character)
        << c.name << ": U+" << std::hex << static_cast<int>(cell.character);
    EXPECT_EQ(cell.background, c.background) << c.name;
    if (c.character != U' ') {
      EXPECT_EQ(cell.foreground, c.foreground) << c.name;
    }
    // Whole cells are compared here, so a neighbour must be a true blank and not a block that
    // happens to look plain.
    for (const auto& [row, column] : {std::pair{4, 10}, {6, 10}, {5, 9}, {5, 11}}) {
      EXPECT_EQ(frame.at(row, column), (TerminalCell{U' ', kLightGreen, kLightGreen, false}))
          << c.name << ": neighbour " << row << "," << column;
    }
  }
}

// A line across the whole picture at each pixel row lands in the sub-row that holds that row:
// at 25 terminal rows sextants take 3, 2 and 3 of a cell's 8 pixel rows, at 50 rows 1, 2 and 1 of
// its 4; quadrants halve the cell.
TEST(GraphicsCells, EveryPixelRowFallsOnOneSubRow) {
  // The sextant characters with both top, both middle and both bottom blocks filled.
  constexpr char32_t kTop = U'\U0001FB02', kMiddle = U'\U0001FB0B', kBottom = U'\U0001FB2D';
  struct Case {
    CellKind kind;
    TerminalSize size;
    // One entry for each pixel row of a terminal cell, so its length is also the cell's height in
    // pixels: 8 at 25 terminal rows, 4 at 50.
    std::vector<char32_t> byRowInCell;  // the character of a cell crossed by the line
  };
  const Case cases[] = {
      {CellKind::sextants,
       {80, 25},
       {kTop, kTop, kTop, kMiddle, kMiddle, kBottom, kBottom, kBottom}},
      {CellKind::sextants, {160, 50}, {kTop, kMiddle, kMiddle, kBottom}},
      {CellKind::quadrants, {80, 25}, {U'▀', U'▀', U'▀', U'▀', U'▄', U'▄', U'▄', U'▄'}},
      {CellKind::quadrants, {160, 50}, {U'▀', U'▀', U'▄', U'▄'}},
  };
  for (const Case& c : cases) {
    const int down = static_cast<int>(c.byRowInCell.size());
    for (int y = 0; y < kPixelHeight; ++y) {
      const std::string name = std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) +
                               " y " + std::to_string(y);
      ConsoleScreen screen = graphicsScreen();
      for (int x = 0; x < kPixelWidth; ++x) screen.pixel(x, y) = 1;
      const TerminalFrame frame = renderTerminalFrame(viewOf(screen), c.size, c.kind);
      for (int row = 0; row < c.size.rows; ++row) {
        // For y 27 at 80 x 25 the line is in terminal row 3, at pixel row 3 of the cell: the
        // middle sextants. At 160 x 50 the same line is in row 6, again at pixel row 3, which is
        // now the bottom.
        const char32_t expected =
            row == y / down ? c.byRowInCell[static_cast<std::size_t>(y % down)] : U' ';
        // The line is the same across the whole width, so both edges and the middle stand for the
        // rest. The assertion stops at the first mismatch, which would otherwise be repeated for
        // many rows and columns.
        for (const int column : {0, c.size.columns / 2, c.size.columns - 1}) {
          ASSERT_EQ(frame.at(row, column).character, expected)
              << name << " at " << row << "," << column;
        }
      }
    }
  }
}

// Quadrants and sextants split a cell into left and right, which takes at least two pixels across.
// At one pixel across the scale therefore reports half blocks, whatever was asked for: the finer
// scale is preferred to the finer kind of cell.
TEST(GraphicsCells, EachKindAtTheFinestScaleThatFits) {
  struct Case {
    CellKind asked;
    TerminalSize size;
    int across;
    CellKind shown;  // at one pixel across only halves fit
  };
  const Case cases[] = {
      {CellKind::quadrants, {80, 25}, 4, CellKind::quadrants},
      {CellKind::quadrants, {80, 24}, 4, CellKind::quadrants},
      {CellKind::quadrants, {160, 50}, 2, CellKind::quadrants},
      {CellKind::quadrants, {320, 100}, 1, CellKind::halfBlocks},
      {CellKind::sextants, {80, 25}, 4, CellKind::sextants},
      {CellKind::sextants, {200, 60}, 2, CellKind::sextants},
      {CellKind::sextants, {330, 110}, 1, CellKind::halfBlocks},
      {CellKind::halfBlocks, {80, 25}, 4, CellKind::halfBlocks},
      {CellKind::halfBlocks, {160, 50}, 2, CellKind::halfBlocks},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows);
    const std::optional<GraphicsScale> scale = graphicsScaleFor(c.size, c.asked);
    ASSERT_TRUE(scale) << name;
    EXPECT_EQ(scale->pixelsAcross, c.across) << name;
    EXPECT_EQ(scale->pixelsDown, 2 * c.across) << name;
    EXPECT_EQ(scale->cells, c.shown) << name;
  }
  // The kind of cell does not change the smallest size: 80 columns are needed for sextants as
  // well.
  EXPECT_FALSE(graphicsScaleFor({79, 25}, CellKind::sextants));
}

// The labels stay characters in quadrants and sextants too.
TEST(GraphicsCells, TextStaysTextInEveryKind) {
  for (const CellKind kind : {CellKind::quadrants, CellKind::sextants}) {
    ConsoleScreen screen = graphicsScreen();
    printAt(screen, 1, 15, "Via !!!!!!");
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, kind);
    // Text column 15 starts at terminal column 14 x 2 = 28. Column 29 is the blank that fills the
    // rest of the "V", with the text's colour as its foreground, and column 30 starts the "i".
    EXPECT_EQ(frame.at(0, 28), (TerminalCell{U'V', kBrown, kLightGreen, false}));
    EXPECT_EQ(frame.at(0, 29), (TerminalCell{U' ', kBrown, kLightGreen, false}));
    EXPECT_EQ(frame.at(0, 30).character, U'i');
  }
}

// A horse in the gallop's first figure, its 14 x 8 pixels from x 40, y 40 on the grass: four
// terminal cells of one row. Half blocks make it a bar; quadrants and sextants show its back,
// its legs and the gap between them.
TEST(GraphicsCells, AHorseInEachKind) {
  struct Case {
    CellKind kind;
    std::u32string cells;  // columns 10-13 of row 5; a blank is a cell all in red
  };
  // The figure is 14 pixels wide, three and a half terminal cells, so its right edge reaches only
  // the left half of column 13. That is why the last quadrant and sextant fill a left block only,
  // while a half block spreads the colour over the cell's whole width.
  const Case cases[] = {
      {CellKind::halfBlocks, U" ▀ ▀"},
      {CellKind::quadrants, U"▜▀▛▘"},
      {CellKind::sextants, U"\U0001FB2C\U0001FB0E\U0001FB1D\U0001FB00"},  // 12346 1234 12345 1
  };
  for (const Case& c : cases) {
    ConsoleScreen screen = graphicsScreen();
    for (int y = 0; y < testing::kFigureHeight; ++y) {
      for (int x = 0; x < testing::kFigureWidth; ++x) {
        // Any character but a dot counts as part of the horse, and all of it is drawn in colour 2,
        // red.
        if (testing::kFrameAPicture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] !=
            '.') {
          screen.pixel(40 + x, 40 + y) = 2;
        }
      }
    }
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, c.kind);
    std::u32string shown;
    for (int column = 10; column < 14; ++column) {
      const TerminalCell& cell = frame.at(5, column);
      shown += cell.character;
      // A blank shows only its background, so an all-red cell carries the red there. A cell left
      // undrawn would be a light green blank and fail this check, though its character alone would
      // look the same.
      if (cell.character == U' ') {
        EXPECT_EQ(cell.background, kRed) << cellKindName(c.kind) << " column " << column;
      } else {
        EXPECT_EQ(cell.foreground, kRed) << cellKindName(c.kind) << " column " << column;
        EXPECT_EQ(cell.background, kLightGreen) << cellKindName(c.kind) << " column " << column;
      }
    }
    EXPECT_EQ(shown, c.cells) << cellKindName(c.kind);
    // The first cell past the figure, from x 56, must be untouched grass.
    EXPECT_EQ(frame.at(5, 14), (TerminalCell{U' ', kLightGreen, kLightGreen, false}));
  }
}

}  // namespace
}  // namespace zr::frontend::terminal
