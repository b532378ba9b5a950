// The text screen: modes, colours, the print model, wrapping and scrolling, spaces and tabs, usage
// errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/screen_dump.h"

namespace zr {
namespace {

using testing::screenRow;

// Drives a text console through short series of calls and checks what stays on its screen:
// characters, attributes, border, cursor and the flag for a deferred line move. Tests that follow
// one scenario use the fixture's own console, while the table tests build a new console for each
// case on the one shared host, so nothing on screen passes from case to case. Rows and columns
// count from 1, as in the console's own calls. A mode must be set before colours and positions,
// because a change of mode or width puts both back to their starting values.
struct TextScreen : ::testing::Test {
  // Runs after both members are constructed, so the host and the console it attaches already
  // exist.
  TextScreen() { host.attach(console); }

  // The screen the game starts on: first setTextMode, then the width.
  void start(int width) {
    // The first call is a mode change and clears the screen. The width then stays 80, so start(80)
    // does nothing more, while start(40) makes a second change that resets again.
    console.setTextMode();
    console.setWidth(static_cast<Number>(width));
  }
  const ConsoleScreen& screen() const { return console.screen(); }
  std::string row(int r) const { return screenRow(screen(), r); }

  // Must be declared before the console: members are initialised in order of declaration, and the
  // console takes the host in its initialiser.
  frontend::HeadlessHost host;
  Console console{host};
};

// n must not be negative, since the cast would turn it into a huge length. Zero gives an empty
// string.
std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}
// "0123456789" repeated to n characters: where each one lands is easy to read.
std::string digits(int n) {
  // The character at index i is i % 10, so digits(100).substr(21) begins with '1' and a row that
  // lost or repeated one character at the wrap would not match.
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
  return s;
}

// ---- Print model: where the cursor ends and what each row holds ----

// One call on the console, as a case of the print model makes it.
using Step = std::function<void(Console&)>;
// The arguments are captured by value, because the step runs long after this function has
// returned.
Step locate(Number row, Number column) {
  return [=](Console& c) { c.locate(row, column); };
}
// The closure owns the string, including any zero bytes in it. The control code case relies on
// this: it passes an explicit length of 10, as a plain literal would end at its \x00.
Step text(std::string s) {
  return [s = std::move(s)](Console& c) { c.printText(s); };
}
// The number is printed with a leading blank or minus sign and a trailing blank, all as one item.
// From column 77 of 80 only 4 cells remain, so the 5 cells of 500 move to the next row; the 3
// cells of -5 follow, and the cursor ends at column 9.
Step number(Number n) {
  return [=](Console& c) { c.printNumber(n); };
}
// A column outside 1-256 becomes 1, and one beyond the width is reduced by it: 256 on 80 columns
// is 3 * 80 + 16, so column 16. A target left of the cursor is reached on the next row.
Step tab(Number column) {
  return [=](Console& c) { c.printTab(column); };
}
// The count loses everything above its low 8 bits and is then taken modulo the width: 300 becomes
// 44, and on 40 columns 4, so the cursor goes from column 1 to 5. A count equal to the width
// therefore writes nothing.
Step spaces(Number count) {
  return [=](Console& c) { c.printSpaces(count); };
}
// A ready step and not a function that makes one, since it has no argument to capture; the tables
// name it without parentheses.
const Step newLine = [](Console& c) { c.newLine(); };

// What the steps leave: the cursor, whether its move past the last column waits, and the rows.
struct Printed {
  // Row comes first, so {6, 31} is row 6, column 31.
  struct {
    int row, column;
  } cursor;
  // Checked in every case, so a case that leaves it out still asserts that no move is waiting.
  bool wrapPending = false;
  // Only the rows listed here are compared. An empty text demands a blank row, and a row left out
  // may hold anything.
  std::vector<std::pair<int, std::string>> rows = {};  // row number, text without trailing blanks
};

// The cases use designated initialisers, which must follow the order of these fields. A field left
// out takes its default, so a case without a width runs on 80 columns.
struct PrintCase {
  const char* name;
  int width = 80;
  std::vector<Step> steps;  // on a fresh text screen of that width
  Printed then;
};

// A row's text that begins at `column`.
std::string fromColumn(int column, const std::string& text) {
  // Columns count from 1, so text at column 60 has 59 blanks before it and text at column 1 has
  // none.
  return repeat(' ', column - 1) + text;
}

// An item that does not fit in the rest of the row starts on the next one, unless it is longer
// than the whole width. From column 60 of 80 there are 21 cells left: 30 characters go to row 6
// and end with the cursor at column 31, while 100 characters put 21 on row 5 and 79 on row 6.
TEST_F(TextScreen, PrintModel) {
  // Filling the last column of row 24 leaves the cursor there with the move pending, so nothing
  // scrolls until more is written. After "X" in that column, "Y" fits and causes one scroll,
  // leaving X on row 23. "YZ" is measured against the single cell left at column 80 and does not
  // fit, so the deferred move and the new line each scroll and X ends on row 22.
  const PrintCase cases[] = {
      {.name = "full 40-column line then newLine leaves a blank row",
       .width = 40,
       .steps = {text(repeat('A', 40)), newLine},
       .then = {.cursor = {3, 1}, .rows = {{1, repeat('A', 40)}, {2, ""}}}},
      {.name = "item that does not fit starts on the next row",
       .steps = {locate(5, 60), text(repeat('B', 30))},
       .then = {.cursor = {6, 31}, .rows = {{5, ""}, {6, repeat('B', 30)}}}},
      {.name = "item longer than the width starts at the cursor and wraps",
       .steps = {locate(5, 60), text(digits(100))},
       .then = {.cursor = {6, 80},
                .rows = {{5, fromColumn(60, digits(21))}, {6, digits(100).substr(21)}}}},
      {.name = "item filling the line exactly fits",
       .steps = {locate(5, 61), text(digits(20))},
       .then = {.cursor = {6, 1}, .rows = {{5, fromColumn(61, digits(20))}}}},
      {.name = "item as long as the width at column 2 starts on the next row",
       .width = 40,
       .steps = {locate(5, 2), text(digits(40))},
       .then = {.cursor = {7, 1}, .rows = {{5, ""}, {6, digits(40)}}}},
      {.name = "item that does not fit after wrap pending: the deferred move and the new line both "
               "scroll",
       .steps = {locate(24, 80), text("X"), text("YZ")},
       .then = {.cursor = {24, 3}, .rows = {{22, fromColumn(80, "X")}, {23, ""}, {24, "YZ"}}}},
      {.name = "last column of row 24 defers the move",
       .steps = {locate(23, 1), text("above"), locate(24, 80), text("X")},
       .then = {.cursor = {24, 80},
                .wrapPending = true,
                .rows = {{23, "above"}, {24, fromColumn(80, "X")}}}},
      {.name = "the next character after wrap pending scrolls",
       .steps = {locate(24, 80), text("X"), text("Y")},
       .then = {.cursor = {24, 2}, .rows = {{23, fromColumn(80, "X")}, {24, "Y"}}}},
      {.name = "newLine with wrap pending scrolls and moves down as well",
       .steps = {locate(24, 80), text("X"), newLine},
       .then = {.cursor = {24, 1}, .rows = {{22, fromColumn(80, "X")}, {23, ""}, {24, ""}}}},
      {.name = "newLine on row 24 scrolls rows 1-24 only",
       .steps = {text("top"), locate(2, 1), text("second"), locate(25, 1), text("bottom row"),
                 locate(24, 1), text("last"), newLine},
       .then = {.cursor = {24, 1},
                .rows = {{1, "second"}, {23, "last"}, {24, ""}, {25, "bottom row"}}}},
      {.name = "long item on row 24 scrolls as it wraps",
       .steps = {locate(24, 61), text(digits(99))},
       .then = {.cursor = {24, 80},
                .rows = {{23, fromColumn(61, digits(20))}, {24, digits(99).substr(20)}}}},
      {.name = "long item ending in the last column of row 24 leaves wrap pending",
       .steps = {locate(24, 61), text(digits(100))},
       .then = {.cursor = {24, 80},
                .wrapPending = true,
                .rows = {{23, fromColumn(61, digits(20))}, {24, digits(100).substr(20)}}}},
      {.name = "last column of row 25 goes to row 24 with wrap pending",
       .steps = {locate(25, 80), text("Z")},
       .then = {.cursor = {24, 80},
                .wrapPending = true,
                .rows = {{24, ""}, {25, fromColumn(80, "Z")}}}},
      {.name = "writing on from row 25 scrolls and goes on at row 24",
       .steps = {locate(25, 70), text(digits(90))},
       .then = {.cursor = {24, 80},
                .rows = {{25, fromColumn(70, digits(11))}, {23, ""}, {24, digits(90).substr(11)}}}},
      {.name = "newLine from row 25 scrolls and goes to row 24",
       .steps = {locate(24, 1), text("x"), locate(25, 5), newLine},
       .then = {.cursor = {24, 1}, .rows = {{23, "x"}, {24, ""}}}},
      {.name = "an empty item writes nothing and keeps wrap pending",
       .steps = {locate(24, 80), text("X"), text("")},
       .then = {.cursor = {24, 80}, .wrapPending = true, .rows = {{24, fromColumn(80, "X")}}}},
      {.name = "a number is one print item",
       .steps = {locate(3, 77), number(500), number(-5)},
       .then = {.cursor = {4, 9}, .rows = {{3, ""}, {4, " 500 -5"}}}},
      {.name = "control codes are glyphs",
       .width = 40,
       .steps = {text(std::string("a\r\nb\x13\x18\x1A\x07\x00z", 10))},
       .then = {.cursor = {1, 11}, .rows = {{1, "a♪◙b‼↑→• z"}}}},
      {.name = "printTab to a column left of the cursor goes to the next row",
       .steps = {locate(3, 30), tab(22)},
       .then = {.cursor = {4, 22}}},
      {.name = "printTab(1) at column 1 writes nothing",
       .steps = {tab(1)},
       .then = {.cursor = {1, 1}}},
      {.name = "printTab beyond the width counts modulo the width",
       .steps = {locate(3, 5), tab(100)},
       .then = {.cursor = {3, 20}}},
      {.name = "printTab outside 1-256 counts as 1",
       .steps = {locate(3, 5), tab(300)},
       .then = {.cursor = {4, 1}}},
      {.name = "printTab(256) is still a column: the 16th of 80",
       .steps = {locate(3, 5), tab(256)},
       .then = {.cursor = {3, 16}}},
      {.name = "printTab(257) counts as 1",
       .steps = {locate(3, 5), tab(257)},
       .then = {.cursor = {4, 1}}},
      {.name = "printTab(0) counts as 1",
       .steps = {locate(3, 5), tab(0)},
       .then = {.cursor = {4, 1}}},
      {.name = "printTab left of the cursor after wrap pending: the deferred move and the new line "
               "both scroll",
       .steps = {locate(24, 80), text("X"), tab(5)},
       .then = {.cursor = {24, 5}, .rows = {{22, fromColumn(80, "X")}, {23, ""}, {24, ""}}}},
      {.name = "printTab to the last column with wrap pending writes nothing and keeps it",
       .steps = {locate(24, 80), text("X"), tab(80)},
       .then = {.cursor = {24, 80}, .wrapPending = true, .rows = {{24, fromColumn(80, "X")}}}},
      {.name = "printTab to the cursor column writes nothing",
       .width = 40,
       .steps = {locate(3, 12), tab(12)},
       .then = {.cursor = {3, 12}}},
      {.name = "printSpaces of the width writes nothing",
       .steps = {locate(3, 5), spaces(80)},
       .then = {.cursor = {3, 5}}},
      {.name = "printSpaces(44) writes 44 spaces",
       .steps = {spaces(44)},
       .then = {.cursor = {1, 45}}},
      {.name = "printSpaces keeps the low 8 bits, then the rest by the width",
       .width = 40,
       .steps = {spaces(300)},
       .then = {.cursor = {1, 5}}},
      {.name = "a run past the last column ends at column 1 of the next row",
       .steps = {locate(3, 70), spaces(20)},
       .then = {.cursor = {4, 1}}},
      {.name = "a run reaching the last column of row 24 leaves wrap pending",
       .steps = {locate(24, 71), spaces(10)},
       .then = {.cursor = {24, 80}, .wrapPending = true}},
      {.name = "a run on row 25 stays on row 25",
       .steps = {locate(25, 10), spaces(20)},
       .then = {.cursor = {25, 30}}},
      {.name =
           "a run past the last column of row 25 goes to row 24 with wrap pending, nothing scrolls",
       .steps = {locate(23, 1), text("above"), locate(25, 1), text("row 25"), locate(25, 75),
                 spaces(10)},
       .then = {.cursor = {24, 80},
                .wrapPending = true,
                .rows = {{23, "above"}, {24, ""}, {25, "row 25"}}}},
      {.name = "a run after wrap pending scrolls first",
       .steps = {locate(24, 80), text("X"), spaces(3)},
       .then = {.cursor = {24, 4}, .rows = {{23, fromColumn(80, "X")}}}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console per case, so that no text, colour or pending move from the case before can
    // affect the result.
    Console fresh{host};
    fresh.setTextMode();
    // Has to come before the steps: a case of 40 columns changes the width here, which clears the
    // screen and homes the cursor.
    fresh.setWidth(static_cast<Number>(c.width));
    for (const Step& step : c.steps) step(fresh);
    const ConsoleScreen& s = fresh.screen();
    EXPECT_EQ(s.cursorRow, c.then.cursor.row);
    EXPECT_EQ(s.cursorColumn, c.then.cursor.column);
    EXPECT_EQ(s.wrapPending, c.then.wrapPending);
    // The row text is compared without trailing blanks, so spaces written by a run do not show
    // here; the cases for runs rely on the cursor position instead.
    for (const auto& [r, text] : c.then.rows) EXPECT_EQ(screenRow(s, r), text) << "row " << r;
  }
}

// A line of 40 characters fills the row and already moves the cursor to column 1 of the next one.
// The newLine after it then skips that row: text on 13, cursor to 14, newLine to 15.
TEST_F(TextScreen, FortyCharacterLinesFromRow13LandOnRows13_15_17) {
  start(80);
  console.setWidth(40);
  // Must follow the width change, which sends the cursor back to row 1, column 1.
  console.locate(13, 1);
  for (const char c : {'a', 'b', 'c'}) {
    console.printText(repeat(c, 40));
    console.newLine();
  }
  EXPECT_EQ(row(13), repeat('a', 40));
  EXPECT_EQ(row(15), repeat('b', 40));
  EXPECT_EQ(row(17), repeat('c', 40));
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(row(16), "");
}

TEST_F(TextScreen, SpacesTakeTheCurrentAttributeAndRunIntoTheNextRow) {
  start(80);
  // Foreground 14 on background 1 makes the attribute 1 * 16 + 14, or 0x1E. Cells the runs do not
  // reach keep the 7 of the cleared screen, so the attributes show where each run begins and ends.
  console.setColor(14, 1);
  console.locate(3, 70);
  console.printSpaces(20);  // 11 cells on row 3, 9 on row 4; the cursor ends at row 4 column 1
  EXPECT_EQ(screen().cell(3, 69).attribute, 7);
  for (int col = 70; col <= 80; ++col) EXPECT_EQ(screen().cell(3, col).attribute, 0x1E) << col;
  for (int col = 1; col <= 9; ++col) EXPECT_EQ(screen().cell(4, col).attribute, 0x1E) << col;
  EXPECT_EQ(screen().cell(4, 10).attribute, 7);

  console.locate(10, 30);
  console.printTab(22);  // the next row, columns 1-21
  for (int col = 1; col <= 21; ++col) EXPECT_EQ(screen().cell(11, col).attribute, 0x1E) << col;
  EXPECT_EQ(screen().cell(11, 22).attribute, 7);
  // The tab leaves the rest of row 10 as it was: only the blanks on the new row, up to the target
  // column, are written.
  EXPECT_EQ(screen().cell(10, 30).attribute, 7);

  // A run on row 24 goes on in the first cells of row 25; nothing scrolls.
  console.locate(23, 1);
  console.printText("above");
  console.locate(24, 75);
  console.printSpaces(10);  // 6 cells on row 24, 4 on row 25
  // Had anything scrolled, this text would now be on row 22.
  EXPECT_EQ(row(23), "above");
  EXPECT_EQ(screen().cell(24, 74).attribute, 7);
  for (int col = 75; col <= 80; ++col) EXPECT_EQ(screen().cell(24, col).attribute, 0x1E) << col;
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(screen().cell(25, col).attribute, 0x1E) << col;
  EXPECT_EQ(screen().cell(25, 5).attribute, 7);
  // Although the run wrote cells on row 25, the cursor is held at the end of row 24 with the move
  // pending, unlike a run between higher rows, which ends at column 1 of the next row.
  EXPECT_EQ(screen().cursorRow, 24);
  EXPECT_EQ(screen().cursorColumn, 80);
  EXPECT_TRUE(screen().wrapPending);
}

TEST_F(TextScreen, ScrollFillsRow24InTheCurrentAttributeAndLeavesRow25) {
  start(80);
  console.setColor(14, 1);
  console.clearScreen();
  // A second colour after the clear tells the rows apart: the row scrolled in must be 4 * 16 + 15,
  // or 0x4F, while cleared rows keep 0x1E.
  console.setColor(15, 4);
  console.locate(24, 1);
  console.newLine();
  EXPECT_EQ(screen().cell(24, 1).attribute, 0x4F);
  EXPECT_EQ(screen().cell(24, 80).attribute, 0x4F);
  // This is the former row 24, moved up by one with its attribute unchanged.
  EXPECT_EQ(screen().cell(23, 1).attribute, 0x1E);
  EXPECT_EQ(screen().cell(25, 1).attribute, 0x1E);
}

TEST_F(TextScreen, FortyColumnsClearedAndScrolledInAColourLeaveTheCellsPastTheWidthBlank) {
  start(40);
  console.setColor(14, 1);
  console.clearScreen();
  console.locate(24, 1);
  console.newLine();  // scrolls row 24 in
  // Rows 1 and 25 were filled by the clear and row 24 by the scroll, so both ways of filling are
  // checked at the width limit.
  for (const int r : {1, 24, 25}) {
    EXPECT_EQ(screen().cell(r, 40).attribute, 0x1E) << "row " << r;
    // A row has kMaxColumns cells whatever the width is. Those past column 40 must equal a default
    // cell, without the current colour.
    for (int c = 41; c <= kMaxColumns; ++c) {
      EXPECT_EQ(screen().cell(r, c), Cell{}) << "row " << r << ", column " << c;
    }
  }
}

// ---- Modes and colours ----

TEST_F(TextScreen, StartUpAndTheFirstModeChange) {
  EXPECT_EQ(screen().width, 80);
  EXPECT_EQ(screen().attribute, 7);
  EXPECT_FALSE(screen().modeSet);
  // Colours, a border and text are set before any mode is chosen, so that the first mode change
  // has something to reset.
  console.setColor(14, 1, 3);
  console.printText("before");
  console.setTextMode();  // the first one is a mode change
  EXPECT_TRUE(screen().modeSet);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(screen().attribute, 7);
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(screen().cursorColumn, 1);
  console.printText("kept");
  console.setWidth(80);  // the width it already has: nothing happens
  EXPECT_EQ(row(1), "kept");
}

TEST_F(TextScreen, SameTextModeLeavesEverythingAlone) {
  start(80);
  console.setColor(14, 1, 2);
  console.locate(5, 7);
  console.printText("hello");
  console.setTextMode();
  // Column 7 means six blanks before the text, and its five characters leave the cursor at column
  // 12.
  EXPECT_EQ(row(5), "      hello");
  EXPECT_EQ(screen().attribute, 0x1E);
  EXPECT_EQ(screen().border, 2);
  EXPECT_EQ(screen().cursorRow, 5);
  EXPECT_EQ(screen().cursorColumn, 12);
}

TEST_F(TextScreen, WidthChangesResetScreenColoursAndCursor) {
  start(80);
  console.setColor(14, 1, 2);
  console.locate(5, 7);
  console.printText("hello");
  console.setWidth(40);
  EXPECT_EQ(screen().width, 40);
  EXPECT_EQ(row(5), "");
  // The cell that held the 'h' is checked whole: the reset restores the attribute as well as the
  // character.
  EXPECT_EQ(screen().cell(5, 7), (Cell{' ', 7}));
  EXPECT_EQ(screen().attribute, 7);
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(screen().cursorRow, 1);
  EXPECT_EQ(screen().cursorColumn, 1);
  console.printText("forty");
  console.setTextMode();  // 40 columns already: untouched
  EXPECT_EQ(row(1), "forty");
  // Going back to 80 is a change again, so it erases the text that the repeated text mode had
  // kept.
  console.setWidth(80);
  EXPECT_EQ(screen().width, 80);
  EXPECT_EQ(row(1), "");
}

TEST_F(TextScreen, SetColor) {
  struct Case {
    const char* name;
    std::function<void(Console&)> act;
    // The low 4 bits hold the foreground, the next 3 the background and the top bit blink.
    // Foreground 30 is 14 with blink and background 12 is reduced by 8 to 4, giving 0x80 + 0x40 +
    // 0x0E = 0xCE.
    int attribute;
    int border;
  };
  const Case cases[] = {
      {"30 on 12: blinking yellow on red", [](Console& c) { c.setColor(30, 12); }, 0xCE, 0},
      {"26 on 4: blinking light green on red", [](Console& c) { c.setColor(26, 4); }, 0xCA, 0},
      {"background 13 shows magenta", [](Console& c) { c.setColor(7, 13); }, 0x57, 0},
      {"background alone keeps foreground and blink",
       [](Console& c) {
         c.setColor(30, 1);
         // An empty argument keeps the current value. Background 9 is reduced to 1, so foreground
         // 14 and the blink bit stay and the result is 0x9E.
         c.setColor({}, 9);
       },
       0x9E, 0},
      {"foreground alone keeps the background",
       [](Console& c) {
         c.setColor(15, 4);
         c.setColor(2);
       },
       0x42, 0},
      {"a foreground below 16 clears blink",
       [](Console& c) {
         c.setColor(31, 4);
         // Foreground 31 had set the blink bit, giving 0xCF. The new foreground replaces that bit
         // too, while background 4 stays: 0x4E.
         c.setColor(14);
       },
       0x4E, 0},
      {"all three", [](Console& c) { c.setColor(14, 1, 9); }, 0x1E, 9},
      {"border alone", [](Console& c) { c.setColor({}, {}, 15); }, 0x07, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console fresh{host};
    // Gives each case the same starting point, attribute 7 and border 0, on which the cases that
    // set only some of the values depend.
    fresh.setTextMode();
    c.act(fresh);
    EXPECT_EQ(fresh.screen().attribute, c.attribute);
    EXPECT_EQ(fresh.screen().border, c.border);
  }
}

TEST_F(TextScreen, NewAttributeAppliesOnlyToWhatIsWrittenAfterwards) {
  start(80);
  console.printText("a");
  console.setColor(30, 4);
  console.printText("b");
  // Changing the colour does not repaint cells already written.
  EXPECT_EQ(screen().cell(1, 1).attribute, 7);
  EXPECT_EQ(screen().cell(1, 2).attribute, 0xCE);
}

TEST_F(TextScreen, ClearScreenFillsEveryRowInTheCurrentColourAndHomesTheCursor) {
  start(80);
  console.printText("text");
  console.locate(24, 80);
  console.printText("X");  // wrap pending
  console.setColor(14, 1);
  console.clearScreen();
  // Row 25 is included because a clear covers it, although scrolling leaves it out.
  for (const int r : {1, 12, 24, 25}) {
    EXPECT_EQ(row(r), "") << r;
    EXPECT_EQ(screen().cell(r, 1).attribute, 0x1E) << r;
    EXPECT_EQ(screen().cell(r, 80).attribute, 0x1E) << r;
  }
  EXPECT_EQ(screen().cursorRow, 1);
  EXPECT_EQ(screen().cursorColumn, 1);
  EXPECT_FALSE(screen().wrapPending);
}

TEST_F(TextScreen, LocateMovesTheCursorAndClearsWrapPending) {
  start(80);
  console.locate(24, 80);
  console.printText("X");
  // Stops the test if no move is pending, since the later check that locate clears it would then
  // prove nothing.
  ASSERT_TRUE(screen().wrapPending);
  console.locate({}, 10);  // the column alone keeps the row
  EXPECT_EQ(screen().cursorRow, 24);
  EXPECT_EQ(screen().cursorColumn, 10);
  EXPECT_FALSE(screen().wrapPending);
  console.locate(3);
  EXPECT_EQ(screen().cursorRow, 3);
  EXPECT_EQ(screen().cursorColumn, 10);
  // The two values together pin the rounding: 2.5 goes down to 2 and 3.5 up to 4, where rounding
  // up would give row 3 and cutting off would give column 3.
  console.locate(2.5f, 3.5f);  // halves to even
  EXPECT_EQ(screen().cursorRow, 2);
  EXPECT_EQ(screen().cursorColumn, 4);
}

TEST_F(TextScreen, TextModeAfterGraphicsIsFortyColumnsBlank) {
  start(80);
  console.setColor(14, 1, 3);
  console.printText("before");
  console.setGraphicsMode();
  console.locate(3, 5);
  console.printText("hi");
  console.setTextMode();
  EXPECT_EQ(screen().mode, ScreenMode::text);
  // The width of 80 from before graphics mode is not restored; leaving graphics always gives 40
  // columns, and 80 has to be asked for again.
  EXPECT_EQ(screen().width, 40);
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(screen().cell(3, 5).attribute, 7);
  EXPECT_EQ(screen().attribute, 7);
  EXPECT_EQ(screen().border, 0);
  EXPECT_EQ(screen().cursorRow, 1);
  EXPECT_EQ(screen().cursorColumn, 1);
  console.printText("forty");
  console.setWidth(80);
  EXPECT_EQ(screen().width, 80);
  EXPECT_EQ(row(1), "");
}

TEST_F(TextScreen, GraphicsModeTextFollowsThePrintModelInFortyColumns) {
  start(80);
  console.setGraphicsMode();
  // Character cells are 8 by 8 pixels and count from 1, pixels from 0, so cell (24, 36) starts at
  // x 280, y 184. A full block gives 64 and an empty cell 0.
  auto cellInk = [this](int r, int c) {  // pixels of colour 3 in a character cell
    int ink = 0;
    for (int y = 8 * (r - 1); y < 8 * r; ++y) {
      for (int x = 8 * (c - 1); x < 8 * c; ++x) ink += screen().pixel(x, y) == 3 ? 1 : 0;
    }
    return ink;
  };
  console.locate(24, 36);
  // With 44 characters the item is longer than the 40 columns, so it starts at the cursor; one of
  // 40 or fewer that did not fit would have moved to the next row whole.
  console.printText(repeat('\xDB', 44));  // full blocks: 5 on row 24, then a scroll, 39 more
  EXPECT_EQ(screen().cursorRow, 24);
  EXPECT_EQ(screen().cursorColumn, 40);
  // The cells just before the first block and just after the last one must be empty, which fixes
  // both ends of the text after the scroll.
  EXPECT_EQ(cellInk(23, 35), 0);
  EXPECT_EQ(cellInk(23, 36), 64);
  EXPECT_EQ(cellInk(23, 40), 64);
  EXPECT_EQ(cellInk(24, 39), 64);
  EXPECT_EQ(cellInk(24, 40), 0);
  console.clearScreen();
  EXPECT_EQ(cellInk(23, 36), 0);
  EXPECT_EQ(screen().cursorRow, 1);
}

// ---- Usage errors ----

TEST_F(TextScreen, ArgumentsOutOfRangeAreUsageErrors) {
  struct Case {
    const char* name;
    std::function<void(Console&)> act;
    // The name of the call that refused its argument, as the error reports it.
    const char* location;
  };
  // Both sides of the ranges are covered, and a column limit that depends on the width: 41 is
  // refused on 40 columns though valid on 80. In the three-character trap text the escape \x46
  // ends before the x, which is not a hexadecimal digit.
  const Case cases[] = {
      {"foreground 32", [](Console& c) { c.setColor(32); }, "setColor"},
      {"foreground -1", [](Console& c) { c.setColor(-1); }, "setColor"},
      {"background 16", [](Console& c) { c.setColor({}, 16); }, "setColor"},
      {"border 16", [](Console& c) { c.setColor({}, {}, 16); }, "setColor"},
      {"row 0", [](Console& c) { c.locate(0, 1); }, "locate"},
      {"row 26", [](Console& c) { c.locate(26); }, "locate"},
      {"column 81", [](Console& c) { c.locate({}, 81); }, "locate"},
      {"column 41 on 40 columns",
       [](Console& c) {
         c.setWidth(40);
         // The width change has reset the attribute to 7, so the colour is set again to match the
         // check for 0x1E made after every case.
         c.setColor(14, 1);
         c.locate(1, 41);
       },
       "locate"},
      {"width 60", [](Console& c) { c.setWidth(60); }, "setWidth"},
      {"bindKey 11", [](Console& c) { c.bindKey(11, "x"); }, "bindKey"},
      {"bindKey 0", [](Console& c) { c.bindKey(0, "x"); }, "bindKey"},
      {"bindKey 32", [](Console& c) { c.bindKey(32, "x"); }, "bindKey"},
      {"trap text of one character", [](Console& c) { c.bindKey(15, "\x04"); }, "bindKey"},
      {"trap text of three characters", [](Console& c) { c.bindKey(29, "\x04\x46x"); }, "bindKey"},
      {"onKeyTrap 0", [](Console& c) { c.onKeyTrap(0, [] {}); }, "onKeyTrap"},
      {"onKeyTrap 32", [](Console& c) { c.onKeyTrap(32, [] {}); }, "onKeyTrap"},
      {"enableKeyTrap 0", [](Console& c) { c.enableKeyTrap(0); }, "enableKeyTrap"},
      {"enableKeyTrap 32", [](Console& c) { c.enableKeyTrap(32); }, "enableKeyTrap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console fresh{host};
    fresh.setTextMode();
    // A colour other than the default makes the final check meaningful: a refused call that had
    // still reset or altered the attribute would show.
    fresh.setColor(14, 1);
    try {
      c.act(fresh);
      // Reached only when the call returns normally. It records a failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.code, 5);
      EXPECT_EQ(error.location, c.location);
    }
    EXPECT_EQ(fresh.screen().attribute, 0x1E) << "a refused call changes nothing";
  }
}

TEST_F(TextScreen, ArgumentsAtTheLimitsAreAccepted) {
  start(80);
  EXPECT_NO_THROW(console.setColor(31, 15, 15));
  EXPECT_NO_THROW(console.locate(25, 80));
  EXPECT_NO_THROW(console.bindKey(31, "x"));
  // Key 15 takes a text of exactly two characters here, the length between the two refused ones in
  // the table of errors.
  EXPECT_NO_THROW(console.bindKey(15, "\x04\x46"));
  EXPECT_NO_THROW(console.onKeyTrap(31, [] {}));
  EXPECT_NO_THROW(console.enableKeyTrap(1));
  // Comes after the locate to column 80, which would be refused on 40 columns; column 40 then
  // becomes the highest valid one.
  EXPECT_NO_THROW(console.setWidth(40));
  EXPECT_NO_THROW(console.locate(1, 40));
}

TEST_F(TextScreen, UsageErrorReportIsWrittenOnANewLineInAttribute7AndShown) {
  start(80);
  console.setColor(14, 1);
  console.locate(5, 10);
  console.printText("text");
  // Taken just before the report, so that screens presented by earlier calls do not count.
  const int before = host.presentCount();
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  // The cursor is at column 14 of row 5, so the report first moves to row 6 and leaves "text"
  // whole.
  console.reportUsageError(UsageError{5, "setColor"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the console writes to no stream";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the console writes to no stream";
  EXPECT_EQ(row(6), "Error 5 at pgm-ctr:setColor");
  EXPECT_EQ(screen().cell(6, 1).attribute, 7);
  // The report must present the screen itself, and exactly once, with no further call from the
  // caller.
  EXPECT_EQ(host.presentCount(), before + 1);
  EXPECT_EQ(screenRow(host.presented(), 6), "Error 5 at pgm-ctr:setColor");

  console.locate(10, 1);  // already at column 1: no blank line first
  console.reportUsageError(UsageError{5, "locate"});
  EXPECT_EQ(row(10), "Error 5 at pgm-ctr:locate");
}

// ---- The fixture dump ----

TEST_F(TextScreen, DumpShowsRowsColoursLegendAndCursor) {
  start(40);
  console.setColor(14, 1, 3);
  console.clearScreen();
  console.locate(2, 3);
  // The two characters take columns 3 and 4 and the '!' column 5, which puts the cursor at 2,6 as
  // the dump's first line says. The byte 0x82 is one cell, although the dump shows it as é.
  console.printText("Z\x82");
  console.setColor(30, 4);
  console.printText("!");
  const std::string dump = testing::dumpScreen(screen());
  EXPECT_NE(dump.find("text 40x25  border 3  cursor 2,6 hidden\n"), std::string::npos) << dump;
  // Two blanks, three characters and 35 more blanks make up the 40 columns: the dump keeps
  // trailing blanks, unlike the row text used in the other tests.
  EXPECT_NE(dump.find("  2 |  Zé!" + repeat(' ', 35) + "|\n"), std::string::npos) << dump;
  // One letter per cell stands for its attribute: the first four cells have the cleared colour,
  // the fifth the colour of the '!', and the other 35 the cleared colour again.
  EXPECT_NE(dump.find("  2 |aaaab" + repeat('a', 35) + "|\n"), std::string::npos) << dump;
  // The legend gives the colours as setColor takes them, so the blinking foreground appears as 30
  // and not as 14.
  EXPECT_NE(dump.find("a = 14 on 1\nb = 30 on 4 (blink)\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace zr
