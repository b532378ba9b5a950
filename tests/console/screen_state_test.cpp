// The screen a front end is handed: two screens are equal exactly when they hold the same picture,
// and the print model's working state is no part of it.
#include "console/screen_state.h"

#include <gtest/gtest.h>

#include "console/console_screen.h"

namespace zr {
namespace {

// Checks which fields count when two screens are compared. A 40-column text screen is the
// baseline; each table row changes one thing on a copy, which is then compared with it. The first
// test expects ScreenState equality to hold while ConsoleScreen equality fails; the second expects
// ScreenState equality to fail.
ConsoleScreen textScreen() {
  ConsoleScreen screen;
  screen.mode = ScreenMode::text;
  screen.modeSet = true;
  screen.width = 40;
  return screen;
}

TEST(ScreenState, WorkingStateOfThePrintModelIsNotShown) {
  struct Case {
    const char* what;
    void (*change)(ConsoleScreen&);
  };
  // A row must set a value the baseline lacks, or the inequality check below fails; modeSet can
  // become false here because textScreen set it to true.
  const Case cases[] = {
      {"current attribute", [](ConsoleScreen& s) { s.attribute = 0x1E; }},
      {"wrap pending", [](ConsoleScreen& s) { s.wrapPending = true; }},
      {"key line flag", [](ConsoleScreen& s) { s.keyLineShown = true; }},
      {"mode set", [](ConsoleScreen& s) { s.modeSet = false; }},
      {"graphics text colour", [](ConsoleScreen& s) { s.graphicsTextColour = 1; }},
  };
  for (const Case& c : cases) {
    const ConsoleScreen before = textScreen();
    ConsoleScreen after = before;
    c.change(after);
    EXPECT_EQ(static_cast<const ScreenState&>(before), static_cast<const ScreenState&>(after))
        << c.what;
    EXPECT_NE(before, after) << c.what << ": still part of the console's own screen";
  }
}

TEST(ScreenState, EverythingSeenCounts) {
  struct Case {
    const char* what;
    void (*change)(ScreenState&);
  };
  // The pixel, background and palette rows leave the mode at text, so graphics content has to
  // count even then.
  const Case cases[] = {
      {"a character", [](ScreenState& s) { s.cell(25, 40).character = 'X'; }},
      {"an attribute", [](ScreenState& s) { s.cell(1, 1).attribute = 0x87; }},
      {"the border", [](ScreenState& s) { s.border = 3; }},
      {"the cursor shown", [](ScreenState& s) { s.cursorVisible = true; }},
      {"the cursor moved", [](ScreenState& s) { s.cursorColumn = 9; }},
      {"the width", [](ScreenState& s) { s.width = 80; }},
      {"the mode", [](ScreenState& s) { s.mode = ScreenMode::graphics; }},
      {"a pixel", [](ScreenState& s) { s.pixel(319, 199) = 1; }},
      {"the background", [](ScreenState& s) { s.background = 1; }},
      {"the palette", [](ScreenState& s) { s.palette = 0; }},
  };
  for (const Case& c : cases) {
    // Copying into a ScreenState keeps only the base part, so ConsoleScreen's own fields cannot
    // cause the difference.
    const ScreenState before = textScreen();
    ScreenState after = before;
    c.change(after);
    EXPECT_NE(before, after) << c.what;
  }
}

}  // namespace
}  // namespace zr
