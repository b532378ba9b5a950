/*
 * Checks when Ctrl+Break is answered with a beep, mostly by scripting whole games from the title
 * screen and counting the beeps. A press during typing stays pending until the line is entered,
 * and presses that are pending together count as one. The remaining tests cover the lock keys, the
 * sound setting and the handler called by itself.
 */
#include "game/break_key.h"

#include <gtest/gtest.h>

#include "game/game_run.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

using testing::GameRun;
namespace keys = testing::keys;

// The x leaves the title and F2 starts a game, so the break arrives between the typed 2 and its
// Enter. The line survives: two players are registered, and after ANNA the second name is asked
// for.
TEST(BreakKeyTrap, CtrlBreakWhileTypingBeepsOnceTheLineIsEnteredAndPlayGoesOn) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.press('2');
  run.press(keys::ctrlBreak);
  run.press(keys::enter);
  run.type("ANNA");
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.beeps(), 1);
  EXPECT_EQ(run.game.state.playerCount, 2);
  EXPECT_EQ(run.game.state.playerName[1], "ANNA");
  const ScreenState& screen = run.console.screen();
  EXPECT_EQ(testing::screenRow(screen, 10), "             Quanti giocatori (1-4)? 2");
  EXPECT_EQ(testing::screenRow(screen, 13), "         COME TI CHIAMI GIOC.  2 ?");
}

TEST(BreakKeyTrap, NoBeepWhileTheLineIsStillBeingTyped) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.press('2');
  run.press(keys::ctrlBreak);
  EXPECT_FALSE(run.run());
  // The break is still pending, because the script has no Enter to finish the line.
  EXPECT_EQ(run.beeps(), 0);
  const ScreenState& screen = run.console.screen();
  EXPECT_EQ(testing::screenRow(screen, 10), "             Quanti giocatori (1-4)? 2");
  EXPECT_TRUE(screen.cursorVisible);
  // The typed 2 is in column 38, so the cursor waits just after it and the break has not moved it.
  EXPECT_EQ(screen.cursorColumn, 39);
}

TEST(BreakKeyTrap, PressesBeforeTheHandlerRunsGiveOneBeep) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.press('3');
  for (int i = 0; i < 3; ++i) run.press(keys::ctrlBreak);
  run.press(keys::enter);
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.beeps(), 1);
  EXPECT_EQ(run.game.state.playerCount, 3);
}

TEST(BreakKeyTrap, PressesWhileTheHandlerRunsGiveExactlyOneMoreBeep) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.press('3');
  run.press(keys::ctrlBreak);
  run.press(keys::enter);
  // Delivered as soon as the program next waits: inside the handler's beep.
  run.press(keys::ctrlBreak, 0);
  // Both presses arrive during the first beep and merge into one pending break: one beep for the
  // press before Enter and one for these two make 2.
  run.press(keys::ctrlBreak, 0);
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.beeps(), 2);
  EXPECT_EQ(run.game.state.playerCount, 3);
}

TEST(BreakKeyTrap, TakesCtrlBreakOnlyWithNumLockAndCapsLockOff) {
  struct Case {
    const char* name;
    std::uint8_t shiftState;
    int beeps;
  };
  const Case cases[] = {
      {"Ctrl alone", shift::ctrl, 1},
      {"Num Lock on", shift::ctrl | shift::numLock, 0},
      {"Caps Lock on", shift::ctrl | shift::capsLock, 0},
      {"both locks on", shift::ctrl | shift::numLock | shift::capsLock, 0},
  };
  for (const Case& c : cases) {
    GameRun run;
    run.press('x');
    run.press(keys::f(2));
    run.press('1');
    // The press is spelled out instead of using keys::ctrlBreak so that each case can set its own
    // shift state.
    run.press(KeyPress{0, scan::scrollLock, c.shiftState});
    run.press(keys::enter);
    EXPECT_FALSE(run.run()) << c.name;
    EXPECT_EQ(run.beeps(), c.beeps) << c.name;
    // Untrapped, the press goes to the system's break handling: the typed line is unchanged.
    EXPECT_EQ(run.game.state.playerCount, 1) << c.name;
    EXPECT_EQ(testing::screenRow(run.console.screen(), 12), "         COME TI CHIAMI GIOC.  1 ?")
        << c.name;
  }
}

TEST(BreakKeyTrap, BeepsOnTheTitleAndTheMenuWhateverTheSoundSetting) {
  GameRun run;
  run.press(keys::ctrlBreak);  // on the title screen: it stays up
  run.press('x');
  run.press('S');
  run.press(keys::ctrlBreak);
  EXPECT_FALSE(run.run());
  // The second press comes after S has turned the sound off, so a total of 2 shows that the break
  // beep ignores soundOn.
  EXPECT_EQ(run.beeps(), 2);
  EXPECT_EQ(run.game.state.soundOn, 0);
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/menu_sound_off.txt");
}

TEST(BreakKeyTrap, TheHandlerBeepsAndTouchesNothingElse) {
  frontend::HeadlessHost host;
  Console console(host);
  // The handler is given only the console, so it can be called without a game.
  breakKeyHandler(console);
  EXPECT_EQ(testing::beepCount(console.sound()), 1);
}

}  // namespace
}  // namespace zr::game
