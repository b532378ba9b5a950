#include "frontend/terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console_screen.h"
#include "console/graphics.h"
#include "support/terminal_model.h"

namespace zr::frontend::terminal {
namespace {

using testing::TerminalModel;

const char* depthName(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::trueColour:
      return "24-bit";
    case ColourDepth::palette256:
      return "256 colours";
    case ColourDepth::ansi16:
      return "16 colours";
    case ColourDepth::linuxConsole:
      return "Linux console";
  }
  return "?";
}

TerminalModel::Flavour flavourOf(ColourDepth depth) {
  return depth == ColourDepth::linuxConsole ? TerminalModel::Flavour::linuxConsole
                                            : TerminalModel::Flavour::xterm;
}

// The colours a cell drawn with a blank, a block, a quadrant or a sextant shows, on a grid of
// 2 x 6 that each kind's sub-cells cover whole.
std::optional<std::array<Rgb, 12>> partColours(char32_t character, Rgb foreground, Rgb background) {
  for (const CellKind kind : {CellKind::halfBlocks, CellKind::quadrants, CellKind::sextants}) {
    const SubCells sub = subCellsOf(kind);
    for (unsigned pattern = 0; pattern <= sub.full(); ++pattern) {
      if (mosaicCharacter(kind, pattern) != character) continue;
      std::array<Rgb, 12> look{};
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 2; ++x) {
          const int bit = (y * sub.rows / 6) * sub.columns + x * sub.columns / 2;
          look[static_cast<std::size_t>(y * 2 + x)] =
              (pattern >> bit & 1) != 0 ? foreground : background;
        }
      }
      return look;
    }
  }
  return std::nullopt;
}

// The model shows the frame: every cell's look in the colours the depth offers (blinking
// characters by the phase; a blank or a block character by the colours of its parts, whichever
// way it is drawn; any other character with its foreground and background); the cursor where the
// frame has it.
void expectShows(const TerminalModel& model, const TerminalFrame& frame, bool blinkOn,
                 ColourDepth depth, const std::string& name) {
  ASSERT_EQ(model.errors(), "") << name;
  int wrong = 0;
  for (int row = 0; row < frame.size.rows && wrong < 5; ++row) {
    for (int column = 0; column < frame.size.columns && wrong < 5; ++column) {
      const TerminalCell& want = frame.at(row, column);
      const TerminalModel::Cell& got = model.at(row, column);
      const char32_t character = want.blink && !blinkOn ? U' ' : want.character;
      const auto wantParts = partColours(character, shownColour(want.foreground, depth),
                                         shownColour(want.background, depth));
      const bool same =
          wantParts ? partColours(got.character, got.foreground, got.background) == wantParts
                    : got.character == character &&
                          got.foreground == shownColour(want.foreground, depth) &&
                          got.background == shownBackground(want.background, depth);
      if (!same) {
        ++wrong;
        ADD_FAILURE() << name << ": cell " << row << "," << column << " shows U+" << std::hex
                      << static_cast<int>(got.character) << " " << got.foreground << " on "
                      << got.background << ", not U+" << static_cast<int>(character) << " "
                      << want.foreground << " on " << want.background;
      }
    }
  }
  EXPECT_EQ(model.cursorVisible(), frame.cursor.has_value()) << name;
  if (frame.cursor) {
    EXPECT_EQ(model.cursorRow(), frame.cursor->row) << name;
    EXPECT_EQ(model.cursorColumn(), frame.cursor->column) << name;
  }
}

ConsoleScreen textScreen(int width) {
  ConsoleScreen screen;
  screen.modeSet = true;
  screen.width = width;
  screen.border = 1;
  return screen;
}

// Every attribute, with blinking ones, and glyphs from all over the code page.
ConsoleScreen colourfulText() {
  ConsoleScreen screen = textScreen(80);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const int n = row * 80 + column;
      screen.cell(row, column) = {static_cast<std::uint8_t>((n * 7) % 256),
                                  static_cast<std::uint8_t>((n * 5 + row) % 256)};
    }
  }
  screen.cursorVisible = true;
  screen.cursorRow = 12;
  screen.cursorColumn = 33;
  return screen;
}

ConsoleScreen raceLike(int horseX) {
  ConsoleScreen screen;
  screen.mode = ScreenMode::graphics;
  screen.modeSet = true;
  screen.width = 40;
  screen.background = 10;
  screen.palette = 0;
  for (int x = 29; x <= 288; x += 32) {
    for (int y = 1; y <= 176; ++y) screen.pixel(x, y) = 1;
  }
  for (int y = 24; y <= 144; y += 40) {
    for (int x = 1; x < kPixelWidth; ++x) screen.pixel(x, y) = 1;
  }
  const std::string_view label = "Pronti ...";
  for (std::size_t k = 0; k < label.size(); ++k) {
    const int column = 15 + static_cast<int>(k);
    drawGlyph(screen, 1, column, static_cast<std::uint8_t>(label[k]));
    screen.cell(1, column).character = static_cast<std::uint8_t>(label[k]);
  }
  for (int lane = 0; lane < 5; ++lane) {
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 6; ++dx) {
        if ((dx + dy) % 3 != 0) screen.pixel(horseX + lane * 3 + dx, lane * 40 + 4 + dy) = 2;
      }
    }
  }
  return screen;
}

ConsoleScreen noise() {
  ConsoleScreen screen = raceLike(100);
  std::uint32_t state = 12345;
  for (std::uint8_t& pixel : screen.pixels) {
    state = state * 1103515245 + 12345;
    pixel = static_cast<std::uint8_t>((state >> 16) & 3);
  }
  return screen;
}

// The strong test: every update, replayed on a model terminal, leaves it showing the frame.
TEST(TerminalWriter, ReplayedUpdatesShowEveryFrame) {
  ConsoleScreen edited = colourfulText();
  edited.cell(12, 33) = {'Q', 0x1E};
  edited.cell(12, 34) = {'R', 0x1E};
  edited.cell(25, 80) = {219, 0x0C};
  edited.cursorColumn = 35;
  ConsoleScreen forty = textScreen(40);
  forty.cell(13, 1) = {'W', 0x9C};
  for (int column = 1; column <= 40; ++column) forty.cell(14, column) = {'=', 0x2F};
  ConsoleScreen typing = textScreen(80);
  typing.cursorVisible = true;
  typing.cursorRow = 25;
  typing.cursorColumn = 80;

  struct Step {
    const char* name;
    ConsoleScreen screen;
    bool blinkOn;
  };
  const std::vector<Step> steps = {
      {"colourful text", colourfulText(), true},
      {"its blink off", colourfulText(), false},
      {"a few cells typed", edited, false},
      {"blink on again", edited, true},
      {"40 columns", forty, true},
      {"race screen", raceLike(10), true},
      {"horses moved", raceLike(17), true},
      {"noise", noise(), true},
      {"a line typed at the last cell", typing, true},
      {"colourful text again", colourfulText(), true},
  };
  const TerminalSize sizes[] = {{80, 25}, {80, 24}, {100, 30}, {60, 20}, {170, 52}};
  for (const ColourDepth depth : {ColourDepth::trueColour, ColourDepth::palette256,
                                  ColourDepth::ansi16, ColourDepth::linuxConsole}) {
    for (const CellKind kind : {CellKind::halfBlocks, CellKind::quadrants, CellKind::sextants}) {
      for (const TerminalSize size : sizes) {
        TerminalWriter writer(depth);
        TerminalModel model(size.columns, size.rows, flavourOf(depth));
        for (const Step& step : steps) {
          const std::string name = std::string(depthName(depth)) + ", " + cellKindName(kind) +
                                   ", " + std::to_string(size.columns) + "x" +
                                   std::to_string(size.rows) + ", " + step.name;
          const TerminalFrame frame = renderTerminalFrame(viewOf(step.screen), size, kind);
          model.feed(writer.update(frame, step.blinkOn));
          expectShows(model, frame, step.blinkOn, depth, name);
        }
      }
    }
  }
}

TEST(TerminalWriter, NothingWhenTheTerminalShowsTheFrameAlready) {
  for (const bool cursor : {false, true}) {
    ConsoleScreen screen = colourfulText();
    screen.cursorVisible = cursor;
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
    TerminalWriter writer(ColourDepth::trueColour);
    EXPECT_FALSE(writer.update(frame, true).empty());
    EXPECT_EQ(writer.update(frame, true), "") << (cursor ? "cursor shown" : "cursor hidden");
  }
  // A phase change on a screen that has nothing blinking changes nothing either.
  const TerminalFrame race = renderTerminalFrame(viewOf(raceLike(10)), {80, 25});
  TerminalWriter writer(ColourDepth::palette256);
  writer.update(race, true);
  EXPECT_EQ(writer.update(race, false), "");
}

TEST(TerminalWriter, OnlyChangedCellsAreWritten) {
  ConsoleScreen screen = textScreen(80);
  TerminalWriter writer(ColourDepth::trueColour);
  writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true);

  // A character where a blank was: moved to, its colour set once, written.
  screen.cell(13, 41) = {'X', 0x07};
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true),
            "\x1b[13;41H\x1b[38;2;170;170;170mX");
  // The colours stay set: the next one is a move and the character.
  screen.cell(2, 2) = {'Y', 0x07};
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true), "\x1b[2;2HY");
  // A run in new colours takes one colour change; a gap in the same row a forward move.
  for (int column = 11; column <= 15; ++column) screen.cell(5, column) = {'#', 0x4E};
  screen.cell(5, 21) = {'!', 0x4E};
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true),
            "\x1b[5;11H\x1b[38;2;255;255;85;48;2;170;0;0m#####\x1b[5C!");
  // Row 1 column 1 is the shortest move; a blank needs only its background.
  screen.cell(1, 1) = {' ', 0x1F};
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true),
            "\x1b[H\x1b[48;2;0;0;170m ");
}

TEST(TerminalWriter, BlinkingIsDrawnByThePhase) {
  ConsoleScreen screen = textScreen(80);
  screen.cell(3, 5) = {'*', 0x9E};  // blinking yellow on blue
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25});
  TerminalWriter writer(ColourDepth::ansi16);
  TerminalModel model(80, 25);
  model.feed(writer.update(frame, true));
  EXPECT_EQ(model.at(2, 4).character, U'*');
  const std::string off = writer.update(frame, false);
  EXPECT_EQ(off, "\x1b[3;5H\x1b[44m ");  // the blank keeps the cell's background
  model.feed(off);
  EXPECT_EQ(model.at(2, 4).character, U' ');
  EXPECT_EQ(model.at(2, 4).background, 0x0000AAu);
  EXPECT_EQ(writer.update(frame, true), "\x1b[3;5H*");
}

TEST(TerminalWriter, CursorPlacedLastAndHiddenWhileCellsAreWritten) {
  ConsoleScreen screen = textScreen(80);
  screen.cursorVisible = true;
  screen.cursorRow = 10;
  screen.cursorColumn = 20;
  TerminalWriter writer(ColourDepth::trueColour);
  const std::string first = writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true);
  EXPECT_TRUE(first.ends_with("\x1b[10;20H\x1b[?25h"));

  // A typed character: the cursor hidden, the character written, the cursor after it shown.
  screen.cell(10, 20) = {'7', 0x07};
  screen.cursorColumn = 21;
  // The terminal's cursor is already there, and after the character where the screen's is now.
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true),
            "\x1b[?25l\x1b[38;2;170;170;170m7\x1b[?25h");
  // Only the cursor moves: along the row, and to another row.
  screen.cursorColumn = 22;
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true), "\x1b[C");
  screen.cursorRow = 11;
  screen.cursorColumn = 1;
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true), "\x1b[11H");
  // The line is entered: the cursor is hidden.
  screen.cursorVisible = false;
  EXPECT_EQ(writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true), "\x1b[?25l");
}

// The race's light green grass is a bright colour, which the Linux console has only as a
// foreground: grass is drawn as full blocks, and lines on it with the grass in the foreground.
TEST(TerminalWriter, BrightColoursInTheForegroundOnTheLinuxConsole) {
  ConsoleScreen screen = raceLike(10);
  const TerminalFrame frame = renderTerminalFrame(viewOf(screen), {80, 25}, CellKind::halfBlocks);
  TerminalWriter writer(ColourDepth::linuxConsole);
  TerminalModel model(80, 25, TerminalModel::Flavour::linuxConsole);
  const std::string bytes = writer.update(frame, true);
  model.feed(bytes);
  expectShows(model, frame, true, ColourDepth::linuxConsole, "race screen");
  for (int code = 100; code <= 107; ++code) {
    EXPECT_EQ(bytes.find(";" + std::to_string(code) + "m"), std::string::npos) << code;
    EXPECT_EQ(bytes.find("[" + std::to_string(code) + "m"), std::string::npos) << code;
  }
  EXPECT_EQ(model.at(12, 40).character, U'\u2588');   // grass
  EXPECT_EQ(model.at(12, 40).background, 0x00AA00u);  // green behind it, if a seam shows
  EXPECT_EQ(model.at(3, 0).character, U'\u2584');     // the lane line at y 24 above grass
  EXPECT_EQ(model.at(3, 0).foreground, 0x55FF55u);
  EXPECT_EQ(model.at(3, 0).background, 0x00AA00u);
}

TEST(TerminalWriter, EverythingAgainAfterAResizeOrWhenAsked) {
  const ConsoleScreen screen = colourfulText();
  TerminalWriter writer(ColourDepth::palette256);
  writer.update(renderTerminalFrame(viewOf(screen), {80, 25}), true);

  for (const bool resized : {false, true}) {
    const TerminalSize size = resized ? TerminalSize{90, 30} : TerminalSize{80, 25};
    const TerminalFrame frame = renderTerminalFrame(viewOf(screen), size);
    if (!resized) writer.redrawNext();
    const std::string bytes = writer.update(frame, true);
    EXPECT_TRUE(bytes.starts_with("\x1b[0m\x1b[2J")) << (resized ? "resized" : "asked");
    // A terminal showing anything at all before shows the frame afterwards.
    TerminalModel model(size.columns, size.rows);
    model.feed("\x1b[38;5;9;48;5;12m");
    for (int row = 0; row < size.rows; ++row) {
      model.feed("\x1b[" + std::to_string(row + 1) + "H" + std::string(size.columns - 1, '%'));
    }
    model.feed(bytes);
    expectShows(model, frame, true, ColourDepth::palette256, resized ? "resized" : "asked");
  }
}

}  // namespace
}  // namespace zr::frontend::terminal
