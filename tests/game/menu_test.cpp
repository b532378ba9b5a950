/*
 * Drives the title screen, the main menu and the instructions with scripted keys and compares the
 * resulting screens with stored pictures. Most tests press 'x' first to get past the title, then
 * the keys under test, and expect run() to give false, because the program is left waiting on the
 * screen to be compared. The tests of the title's random numbers call showTitleScreen directly and
 * replay its draws on a second generator with the same seed.
 */
#include "game/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pacing.h"
#include "game/game_run.h"
#include "game/main_loop.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

using testing::GameRun;
namespace keys = testing::keys;

constexpr const char* kTitle = "tests/game/fixtures/title.txt";
constexpr const char* kMenu = "tests/game/fixtures/menu_sound_on.txt";
constexpr const char* kMenuSoundOff = "tests/game/fixtures/menu_sound_off.txt";
constexpr const char* kInstructions = "tests/game/fixtures/instructions.txt";

TEST(TitleScreen, ShowsTheBannerCreditsAndPromptAndWaits) {
  // With no key scripted the grace time starts at the program's first sleep, so the run ends on
  // the title screen.
  GameRun run;
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(), kTitle);
}

TEST(TitleScreen, BannerBlocksStandOnlyInTheLetterColumns) {
  GameRun run;
  run.run();
  const ScreenState& screen = run.console.screen();
  struct Range {
    int first, last;
  };
  // First and last columns, both inclusive, of the nine letters of ZEMBO RACE; the wider gap from
  // 41 to 49 is the space between the words.
  const std::vector<Range> letters = {{4, 9},   {12, 17}, {20, 25}, {28, 33}, {36, 40},
                                      {50, 55}, {58, 63}, {66, 70}, {73, 77}};
  std::vector<bool> used(letters.size(), false);
  for (int row = 5; row <= 9; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = screen.cell(row, column);
      EXPECT_EQ(cell.attribute, 0x69) << "row " << row << " column " << column << ": 9 on 6";
      // Blank cells are skipped only after their colour has been checked, so the background must
      // fill the whole width of the five rows.
      if (cell.character == ' ') continue;
      ASSERT_EQ(cell.character, 219) << "row " << row << " column " << column;
      bool inside = false;
      for (std::size_t k = 0; k < letters.size(); ++k) {
        if (column >= letters[k].first && column <= letters[k].last) {
          inside = true;
          used[k] = true;
        }
      }
      EXPECT_TRUE(inside) << "block outside the letters at row " << row << " column " << column;
    }
  }
  for (std::size_t k = 0; k < letters.size(); ++k) {
    EXPECT_TRUE(used[k]) << "letter " << k + 1 << " has no block";
    // A block in the first and in the last column, in whichever row, shows that the range is no
    // wider than its letter. Without this a letter drawn too narrow would pass.
    bool firstColumn = false, lastColumn = false;
    for (int row = 5; row <= 9; ++row) {
      firstColumn = firstColumn || screen.cell(row, letters[k].first).character == 219;
      lastColumn = lastColumn || screen.cell(row, letters[k].last).character == 219;
    }
    EXPECT_TRUE(firstColumn && lastColumn) << "letter " << k + 1 << " fills its columns";
  }
}

// A game just started, as the title screen finds it, and a second random generator seeded as
// start-up seeded the game's, to replay the sequence the title screen draws from.
struct StartedGame {
  StartedGame() {
    host.attach(console);
    startUp(game);
    // The seed is rebuilt from the clock after startUp has run, so it matches only while no
    // virtual time passes in between. From position 6 the clock text holds the seconds: "10:05:08"
    // gives "08", hence 8.
    reference.seedRandom(console.clockSeconds() + parseNumber(console.clockText().substr(6)));
  }

  // The order matters: the console is built on the host and the game on the console. The tests
  // also unpack the five members by position, so a new or moved member changes those bindings too.
  frontend::HeadlessHost host;
  Console console{host};
  Game game{console, {}};
  frontend::HeadlessHost referenceHost;
  Console reference{referenceHost};
};

TEST(TitleScreen, EveryPollDrawsOneRandomNumber) {
  // A key already waiting ends the wait at the first poll, which still draws its number.
  StartedGame started;
  auto& [host, console, game, referenceHost, reference] = started;
  console.pressKey(keys::character('x'));
  showTitleScreen(game);
  EXPECT_EQ(game.state.answer, "x");
  (void)reference.random();
  EXPECT_EQ(console.random(), reference.random());
}

TEST(TitleScreen, AWaitDrawsOneNumberForEveryEmptyPollAndOneForTheKey) {
  // Empty polls last pacing::kEmptyPollPause each, so a key eight poll batches into the wait comes
  // after about 256 of them. Find how many numbers the wait drew by replaying the sequence from the
  // same seed.
  constexpr Micros kKeyAt = 8 * pacing::kEmptyPollBatch;
  StartedGame started;
  auto& [host, console, game, referenceHost, reference] = started;
  host.pressAt(kKeyAt, keys::character('x'));
  showTitleScreen(game);
  // The poll count worked out below is right only if the wait ended exactly when the key came.
  ASSERT_EQ(host.now(), kKeyAt);
  const double next = console.random();
  // Each mismatch is one number the wait has used up, so after n draws the loop stops with drawn
  // at n. The limit keeps it from running on if the value never turns up.
  int drawn = 0;
  while (drawn < 1000 && reference.random() != next) ++drawn;
  ASSERT_LT(drawn, 1000) << "the next number is not one of the sequence's first 1000";
  // The extra one is the poll that finds the key. The margin is a twentieth in whole numbers: 257
  // polls allow 12 either way.
  const int polls = static_cast<int>(kKeyAt / pacing::kEmptyPollPause) + 1;
  EXPECT_NEAR(drawn, polls, polls / 20);
}

TEST(TitleScreen, TheLongerItWaitsTheFurtherTheRandomNumbersMove) {
  auto nextRandomAfterTitle = [](Micros keyAt) {
    // A fresh game for each call starts from the same seed, so only the length of the wait can
    // change the result. The repeated 100 ms call confirms this before 200 ms is compared.
    StartedGame started;
    started.host.pressAt(keyAt, keys::character('x'));
    showTitleScreen(started.game);
    return started.console.random();
  };
  EXPECT_EQ(nextRandomAfterTitle(100'000), nextRandomAfterTitle(100'000));
  EXPECT_NE(nextRandomAfterTitle(100'000), nextRandomAfterTitle(200'000));
}

TEST(TitleScreen, AnyKeyOnlyLeavesIt) {
  struct Case {
    const char* name;
    KeyPress key;
  };
  const Case cases[] = {{"letter", keys::character('x')},
                        {"Esc", keys::escape},
                        {"F1", keys::f(1)},
                        {"F2", keys::f(2)},
                        {"F6", keys::f(6)},
                        {"Up", keys::up}};
  // The unchanged menu shows that the key was used up by the title: passed on, Esc would end the
  // program and F2 would open registration. F6 sends nine more characters, none of which the menu
  // uses.
  for (const Case& c : cases) {
    GameRun run;
    run.press(c.key);
    EXPECT_FALSE(run.run()) << c.name << ": the program goes on";
    testing::expectScreenMatchesFixture(run.console.screen(), kMenu);
    EXPECT_EQ(run.game.state.soundOn, -1) << c.name;
  }
}

TEST(MainMenu, SwitchesTheSoundAndShowsItsSetting) {
  struct Case {
    const char* name;
    std::string presses;
    Number soundOn;
    const char* fixture;
  };
  // soundOn flips between -1 and 0 whichever case the letter has: "sSs" goes from -1 to 0, back to
  // -1 and to 0 again.
  const Case cases[] = {{"S", "S", 0, kMenuSoundOff},
                        {"s", "s", 0, kMenuSoundOff},
                        {"S then s", "Ss", -1, kMenu},
                        {"three times", "sSs", 0, kMenuSoundOff}};
  for (const Case& c : cases) {
    GameRun run;
    run.press('x');  // leaves the title screen
    for (const char key : c.presses) run.press(key);
    EXPECT_FALSE(run.run()) << c.name;
    EXPECT_EQ(run.game.state.soundOn, c.soundOn) << c.name;
    testing::expectScreenMatchesFixture(run.console.screen(), c.fixture);
  }
}

TEST(MainMenu, IgnoresEveryOtherKey) {
  GameRun run;
  run.press('x');
  for (const int n : {3, 4, 5, 6, 7, 8, 9, 10}) run.press(keys::f(n));
  for (const std::uint8_t scanCode : {scan::up, scan::left, scan::right, scan::down}) {
    run.press(KeyPress{0, scanCode, 0});
  }
  // The last two characters lie just below the codes the menu does act on, 0x1A from F1 and 0xAF
  // from F2.
  for (const char c : std::string("xZ0 \x0D\x08\x19\xAE")) run.press(c);
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(), kMenu);
  EXPECT_EQ(run.game.state.playerCount, 0);
}

TEST(MainMenu, EscEndsTheProgram) {
  GameRun run;
  run.press('x');
  run.press(keys::f(6));  // ten characters, none of them a menu key
  run.press(keys::escape);
  EXPECT_TRUE(run.run());
  EXPECT_TRUE(run.host.scriptDone());
}

TEST(MainMenu, F1OrCtrlZShowsTheInstructions) {
  // F1 is bound to the character 0x1A, which is also what Ctrl+Z types, so the menu sees the same
  // key both times.
  for (const KeyPress key : {keys::f(1), keys::ctrlZ}) {
    GameRun run;
    run.press('x');
    run.press(key);
    EXPECT_FALSE(run.run());
    testing::expectScreenMatchesFixture(run.console.screen(), kInstructions);
  }
}

TEST(MainMenu, AnyKeyAtTheInstructionsDrawsTheMenuAfresh) {
  struct Case {
    const char* name;
    KeyPress key;
  };
  // Esc and F2 only end the instructions' wait; F6's other nine characters reach the menu unused.
  const Case cases[] = {{"letter", keys::character('q')},
                        {"Esc", keys::escape},
                        {"F2", keys::f(2)},
                        {"F6", keys::f(6)}};
  for (const Case& c : cases) {
    GameRun run;
    run.press('x');
    run.press(keys::f(1));
    run.press(c.key);
    EXPECT_FALSE(run.run()) << c.name;
    testing::expectScreenMatchesFixture(run.console.screen(), kMenu);
    EXPECT_EQ(run.game.state.playerCount, 0) << c.name << ": no game started";
  }
}

// The redrawn menu must take its setting from the record and not fall back to the sound being on.
TEST(MainMenu, TheSoundSettingSurvivesTheInstructions) {
  GameRun run;
  run.press('x');
  run.press('S');
  run.press(keys::f(1));
  run.press('q');
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(), kMenuSoundOff);
}

TEST(MainMenu, F2OrAlt175StartsRegistration) {
  // Alt+175 types character 0xAF, the one F2 is bound to.
  for (const KeyPress key : {keys::f(2), keys::alt175}) {
    GameRun run;
    run.press('x');
    run.press(key);
    EXPECT_FALSE(run.run());
    EXPECT_EQ(testing::screenRow(run.console.screen(), 10), "             Quanti giocatori (1-4)?");
  }
}

TEST(Instructions, TheScreenIsTheSameEveryTime) {
  GameRun run;
  run.press('x');
  run.press(keys::f(1));
  run.press('q');
  // Switching the sound off between the two visits shows that the instructions do not depend on
  // the setting.
  run.press('S');
  run.press(keys::f(1));
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(), kInstructions);
}

}  // namespace
}  // namespace zr::game
