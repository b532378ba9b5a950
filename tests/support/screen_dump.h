#pragma once
// Screens as readable text, for fixtures: the 25 text rows (code page 437 shown as Unicode), a
// colour map with one letter per cell and a legend of what each letter means, the border, the mode,
// the width and the cursor.
//
//   text 80x25  border 1  cursor 24,1 hidden
//      |1234567890...
//    1 |  ZEMBO RACE         |
//   ...
//   colours
//    1 |aaaaaaaaaaaaaaaaaaaaa|
//   ...
//   a = 14 on 1
//   b = 30 on 4 (blink)
//
// Colours are written as setColor takes them: the foreground (16-31 when blinking) on the
// background as shown (0-7). A cell's letter is given in the order the attributes first appear, row
// by row.
//
// A game test compares a whole screen with a fixture file:
//   expectScreenMatchesFixture(console.screen(), "tests/game/fixtures/menu.txt");
// On a mismatch the test fails with the rows that differ. Run the test with ZR_UPDATE_FIXTURES=1 in
// the environment to write (or rewrite) the fixture from the screen instead; review the file before
// committing it. A relative path is taken from the project's root directory.

#include <string>

#include "console/console_screen.h"
#include "console/screen_state.h"

namespace zr::testing {

// The whole screen as text, one line per row of the dump, each ending in '\n'. The console's own
// screen adds its working state (wrap pending, the key line, the graphics text colour); a screen a
// host was handed has only what is shown.
std::string dumpScreen(const ScreenState& screen);
std::string dumpScreen(const ConsoleScreen& screen);

// The text of one row (1-25) as UTF-8, trailing blanks removed: for short checks in unit tests.
std::string screenRow(const ScreenState& screen, int row);

// Compares dumpScreen(screen) with the fixture file; see above.
void expectScreenMatchesFixture(const ScreenState& screen, const std::string& fixturePath);
void expectScreenMatchesFixture(const ConsoleScreen& screen, const std::string& fixturePath);

}  // namespace zr::testing
