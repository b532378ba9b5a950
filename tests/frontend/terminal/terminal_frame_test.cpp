/*
 * Renders text-mode console screens into grids of terminal cells and compares characters, colours,
 * blinking and cursor with values worked out by hand. A test fills a ConsoleScreen, whose rows and
 * columns count from 1, and passes a view of it with a terminal size to renderTerminalFrame; the
 * frame that comes back counts from 0. The cases cover centring in larger terminals, the message
 * shown in terminals that are too small, 40-column screens stretched to two terminal columns per
 * cell, blinking, and the places where the cursor may appear.
 */
#include "frontend/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_screen.h"
#include "frontend/terminal/output_bytes.h"

namespace zr::frontend::terminal {
namespace {

// The CGA colours that the attribute bytes and border numbers below select.
constexpr Rgb kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000, kLightGrey = 0xAAAAAA,
              kMagenta = 0xAA00AA, kYellow = 0xFFFF55, kWhite = 0xFFFFFF, kCyan = 0x00AAAA;

// The border is a CGA colour number, so 5 turns the surround magenta. The cursor is left at its
// default, and tests that need it visible set it themselves.
ConsoleScreen textScreen(int width, int border) {
  ConsoleScreen screen;
  screen.mode = ScreenMode::text;
  screen.modeSet = true;
  screen.width = width;
  screen.border = border;
  return screen;
}

// Encodes the row as UTF-8 so that it can be compared with an ordinary string literal, the
// multiplication sign included. The row counts from 0.
std::string rowText(const TerminalFrame& frame, int row) {
  std::string out;
  for (int column = 0; column < frame.size.columns; ++column) {
    appendUtf8(out, frame.at(row, column).character);
  }
  return out;
}

// Text cells of a screen in 80 columns land one for one in the terminal, centred; a terminal one
// row short leaves out row 25; the surround takes the border colour.
TEST(TerminalFrameText, PlacedAndCentredInTerminalsOfEverySize) {
  ConsoleScreen screen = textScreen(80, 5);
  // The high half of an attribute is the background and the low half the foreground: 0x4E is
  // background 4, red, under foreground 14, yellow.
  screen.cell(1, 1) = {'A', 0x4E};    // yellow on red
  screen.cell(1, 80) = {19, 0x07};    // the double exclamation mark
  screen.cell(24, 1) = {'Y', 0x1F};   // white on blue
  screen.cell(25, 80) = {'Z', 0x73};  // cyan on light grey
  struct Case {
    TerminalSize size;
    TerminalPosition origin;
    int shownRows;
  };
  // The origin is half the spare space, rounded down: 100x30 leaves 20 columns and 5 rows, giving
  // row 2, column 10, and the single spare row and column of 81x26 both end up after the screen.
  // At 24 rows nothing is spare, so the row origin is 0 and only 24 rows are shown.
  const Case cases[] = {
      {{80, 25}, {0, 0}, 25}, {{80, 24}, {0, 0}, 24},   {{100, 30}, {2, 10}, 25},
      {{81, 26}, {0, 0}, 25}, {{120, 24}, {0, 20}, 24}, {{200, 60}, {17, 60}, 25},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) + " terminal";
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), c.size);
    ASSERT_EQ(frame.size, c.size) << name;
    ASSERT_EQ(frame.cells.size(), static_cast<std::size_t>(c.size.columns * c.size.rows)) << name;
    // Takes the screen's coordinates, counted from 1, and shifts them by the origin, so the same
    // checks serve every terminal size.
    const auto at = [&](int row, int column) -> const TerminalCell& {
      return frame.at(c.origin.row + row - 1, c.origin.column + column - 1);
    };
    EXPECT_EQ(at(1, 1), (TerminalCell{U'A', kYellow, kRed, false})) << name;
    EXPECT_EQ(at(1, 80), (TerminalCell{U'\u203C', kLightGrey, kBlack, false})) << name;
    EXPECT_EQ(at(24, 1), (TerminalCell{U'Y', kWhite, kBlue, false})) << name;
    // A cell that was never written has to come out as a light grey blank on black, not in the
    // border colour.
    EXPECT_EQ(at(12, 40), (TerminalCell{U' ', kLightGrey, kBlack, false})) << name;
    if (c.shownRows == 25) {
      EXPECT_EQ(at(25, 80), (TerminalCell{U'Z', kCyan, kLightGrey, false})) << name;
    }
    // Everything outside the screen is a blank in the border colour; row 25 is nowhere when left
    // out.
    for (int row = 0; row < c.size.rows; ++row) {
      for (int column = 0; column < c.size.columns; ++column) {
        const bool inside = row >= c.origin.row && row < c.origin.row + c.shownRows &&
                            column >= c.origin.column && column < c.origin.column + 80;
        const TerminalCell& cell = frame.at(row, column);
        if (!inside) {
          EXPECT_EQ(cell, (TerminalCell{U' ', kMagenta, kMagenta, false}))
              << name << " surround at " << row << "," << column;
        }
        // The Z stands only in row 25, so finding it anywhere would mean that the omitted row had
        // been drawn.
        if (c.shownRows == 24) {
          EXPECT_NE(cell.character, U'Z') << name << " row 25 shown at " << row << "," << column;
        }
      }
    }
    EXPECT_FALSE(frame.cursor) << name;
    EXPECT_FALSE(frame.blinks) << name;
  }
}

TEST(TerminalFrameText, TooSmallShowsOnlyTheSizeItNeeds) {
  ConsoleScreen screen = textScreen(80, 4);
  screen.cell(1, 1) = {'A', 0x4E};
  // Made visible on purpose: the missing cursor checked below then comes from the terminal's size
  // and not from a hidden cursor.
  screen.cursorVisible = true;
  // Each size falls short in columns, in rows or in both; 79x25 and 80x23 miss by just one. 0x0
  // must give a frame without cells rather than fail.
  const TerminalSize sizes[] = {{60, 20}, {79, 25}, {80, 23}, {200, 10}, {12, 3}, {1, 1}, {0, 0}};
  for (const TerminalSize size : sizes) {
    const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), size);
    ASSERT_EQ(frame.cells.size(), static_cast<std::size_t>(size.columns * size.rows)) << name;
    EXPECT_FALSE(frame.cursor) << name;
    std::u32string shown;
    for (const TerminalCell& cell : frame.cells) {
      EXPECT_EQ(cell.foreground, kLightGrey) << name;
      EXPECT_EQ(cell.background, kBlack) << name;
      // Blanks are left out because wrapping and centring change their number; the same is done to
      // the expected message below.
      if (cell.character != U' ') shown += cell.character;
    }
    // Whatever fits of the message, its words in order: every character shown is the message's.
    std::u32string message = tooSmallMessage(size);
    std::erase(message, U' ');
    // The four larger sizes have room for the whole text. For 12x3, 1x1 and 0x0 only the check
    // after this one applies, that what is shown is the beginning of the message.
    if (size.columns >= 20 && size.rows >= 4) {
      EXPECT_EQ(shown, message) << name;
    }
    EXPECT_EQ(message.substr(0, shown.size()), shown) << name;
  }
  EXPECT_EQ(
      tooSmallMessage({70, 20}),
      U"Zembo Race needs a terminal of at least 80\u00D724; this one is 70\u00D720. The game is "
      U"held until it is larger; Ctrl+C ends it.");
}

TEST(TerminalFrameText, MessageLinesAreCentred) {
  const TerminalFrame frame = renderTerminalFrame(viewOf(textScreen(80, 0)), {60, 20});
  // 118 characters in 60 columns: two lines, broken between words, in the middle rows.
  EXPECT_EQ(rowText(frame, 9), " Zembo Race needs a terminal of at least 80×24; this one is ");
  // The first line has 58 characters, which leaves one blank on either side. This one has 59, and
  // the odd blank goes to the right. Two lines in 20 rows start at row (20 - 2) / 2 = 9.
  EXPECT_EQ(rowText(frame, 10), "60×20. The game is held until it is larger; Ctrl+C ends it. ");
}

TEST(TerminalFrameText, FortyColumnCellsTakeTwoTerminalColumns) {
  ConsoleScreen screen = textScreen(40, 1);
  screen.cell(1, 1) = {'H', 0x4E};
  screen.cell(13, 40) = {'!', 0x1F};
  screen.cursorVisible = true;
  screen.cursorRow = 5;
  screen.cursorColumn = 3;
  // Screen column c starts at terminal column 2 * (c - 1): column 40 lands on 78 and 79, and the
  // cursor's column 3 on 4. The second column of a letter is a blank that keeps the letter's
  // colours, so the background has no gaps.
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
  EXPECT_EQ(frame.at(0, 0), (TerminalCell{U'H', kYellow, kRed, false}));
  EXPECT_EQ(frame.at(0, 1), (TerminalCell{U' ', kYellow, kRed, false}));
  EXPECT_EQ(frame.at(12, 78), (TerminalCell{U'!', kWhite, kBlue, false}));
  EXPECT_EQ(frame.at(12, 79), (TerminalCell{U' ', kWhite, kBlue, false}));
  EXPECT_EQ(frame.cursor, (TerminalPosition{4, 4}));
}

// In two terminal columns a frame stays a line: a stroke that runs on to the right fills the
// second column, a block fills both, a corner or tee that ends the stroke stays in the first,
// over and under the vertical strokes it meets.
TEST(TerminalFrameText, FortyColumnFramesAndBlocksAreWhole) {
  struct Case {
    const char* name;
    std::string row;          // code page 437, from column 1
    std::u32string expected;  // the first terminal columns of that row
  };
  // Each code page 437 character yields two terminal characters. In the first row the left corner
  // and both strokes run on to the right, while the right corner ends the line and is followed by
  // a blank. Full and half blocks are doubled, but the shade 0xB0 is not, nor are letters.
  const Case cases[] = {
      {"a double frame's top", "\xC9\xCD\xCD\xBB", U"╔═════╗ "},
      {"its sides", "\xBA  \xBA", U"║     ║ "},
      {"its bottom", "\xC8\xCD\xCD\xBC", U"╚═════╝ "},
      {"a single frame's top", "\xDA\xC4\xBF", U"┌───┐ "},
      {"its bottom", "\xC0\xC4\xD9", U"└───┘ "},
      {"tees", "\xC3\xC4\xB4\xCC\xCD\xB9", U"├───┤ ╠═══╣ "},
      {"tees across a line", "\xCD\xCB\xCD\xCA\xC4\xC5\xC4", U"══╦═══╩═──┼───"},
      {"blocks", "\xDB\xDF\xDC \xB0", U"██▀▀▄▄  ░ "},
      {"text between", "A\xCD B", U"A ══  B "},
  };
  for (const Case& c : cases) {
    ConsoleScreen screen = textScreen(40, 0);
    for (std::size_t k = 0; k < c.row.size(); ++k) {
      // Without the cast a byte such as 0xC9 would be negative where char is signed, and would not
      // fit the cell's unsigned character.
      screen.cell(7, static_cast<int>(k) + 1) = {static_cast<std::uint8_t>(c.row[k]), 0x1E};
    }
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
    std::u32string shown;
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      const TerminalCell& cell = frame.at(6, static_cast<int>(k));
      shown += cell.character;
      EXPECT_EQ(cell.foreground, kYellow) << c.name << " column " << k;
      EXPECT_EQ(cell.background, kBlue) << c.name << " column " << k;
    }
    EXPECT_EQ(shown, c.expected) << c.name;
  }
}

// A blinking block blinks in both columns.
TEST(TerminalFrameText, FortyColumnBlinkingBlockBlinksWhole) {
  ConsoleScreen screen = textScreen(40, 0);
  // Bit 7 of the attribute means blinking and is not part of the background: 0x9E is 0x1E, yellow
  // on blue, with blinking added.
  screen.cell(2, 3) = {219, 0x9E};
  screen.cell(2, 4) = {'x', 0x9E};
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
  EXPECT_EQ(frame.at(1, 4), (TerminalCell{U'█', kYellow, kBlue, true}));
  EXPECT_EQ(frame.at(1, 5), (TerminalCell{U'█', kYellow, kBlue, true}));
  EXPECT_EQ(frame.at(1, 6), (TerminalCell{U'x', kYellow, kBlue, true}));
  // The blank that fills up a letter's second column is not marked, unlike the second half of the
  // block.
  EXPECT_EQ(frame.at(1, 7), (TerminalCell{U' ', kYellow, kBlue, false}));
}

TEST(TerminalFrameText, BlinkingCellsAreMarked) {
  ConsoleScreen screen = textScreen(80, 0);
  screen.cell(3, 5) = {'*', 0x9E};  // blinking yellow on blue
  screen.cell(3, 6) = {' ', 0x9E};  // a blinking blank shows nothing that blinks
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
  EXPECT_EQ(frame.at(2, 4), (TerminalCell{U'*', kYellow, kBlue, true}));
  EXPECT_EQ(frame.at(2, 5), (TerminalCell{U' ', kYellow, kBlue, false}));
  EXPECT_TRUE(frame.blinks);
  // Clears only the blink bit. The other cell still has it but is a blank, so the frame as a whole
  // no longer blinks.
  screen.cell(3, 5).attribute = 0x1E;
  EXPECT_FALSE(renderTerminalFrame(viewOf(screen), {80, 25}).blinks);
}

TEST(TerminalFrameText, CursorOnlyWhileALineIsTyped) {
  struct Case {
    bool visible;
    int row, column;
    TerminalSize size;
    std::optional<TerminalPosition> cursor;
  };
  // The cursor moves with the screen: position 1,1 in a 100x30 terminal is the origin, row 2,
  // column 10. On 80x24 row 24 is the last one shown, so a cursor at 24,80 sits in the corner cell
  // and one in row 25 has nowhere to go.
  const Case cases[] = {
      {false, 10, 20, {80, 25}, std::nullopt},
      {true, 10, 20, {80, 25}, TerminalPosition{9, 19}},
      {true, 25, 1, {80, 25}, TerminalPosition{24, 0}},
      {true, 25, 1, {80, 24}, std::nullopt},  // on the row left out
      {true, 24, 80, {80, 24}, TerminalPosition{23, 79}},
      {true, 1, 1, {100, 30}, TerminalPosition{2, 10}},
  };
  for (const Case& c : cases) {
    ConsoleScreen screen = textScreen(80, 0);
    screen.cursorVisible = c.visible;
    screen.cursorRow = c.row;
    screen.cursorColumn = c.column;
    EXPECT_EQ(renderTerminalFrame(viewOf(screen), c.size).cursor, c.cursor)
        << "cursor " << (c.visible ? "shown" : "hidden") << " at " << c.row << "," << c.column
        << " in " << c.size.columns << "x" << c.size.rows;
  }
}

}  // namespace
}  // namespace zr::frontend::terminal
