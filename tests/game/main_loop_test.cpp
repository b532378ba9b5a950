/*
 * Checks what start-up puts into the game record, what the end of a game resets, and how the
 * program loops between menu, registration, rounds and cash screen. The StartUp and EndGame tests
 * build a host, a console and a record by hand and call one function on them. The MainLoop tests
 * queue keys in a GameRun first and then let the program work through them, so the keys must
 * follow the order in which the program asks. Record and console outlive the run and are compared
 * afterwards. The last test swaps the fixed scripts for seeded random keys and checks the record
 * at every picture.
 */
#include "game/main_loop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "game/game_run.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

using testing::GameRun;
namespace keys = testing::keys;

// 10:05:07.62 in microseconds since midnight, 36,307,620,000. The clock text already shows second
// 8 while the clock itself is still in second 7, so the two parts of the seed can be told apart.
constexpr Micros kTenFiveSeven = ((10 * 60 + 5) * 60 + 7) * Micros{1'000'000} + 620'000;

TEST(StartUp, FillsTheGameRecord) {
  frontend::HeadlessHost host;
  Console console(host);
  Game game{console, {}};
  // The sound setting and a name are put wrong beforehand, so the checks below fail if startUp
  // leaves either as it found it.
  game.state.soundOn = 0;
  game.state.playerName[2] = "OLD";
  startUp(game);
  const GameState& s = game.state;
  EXPECT_EQ(s.frameA, "dr3dl3bdl2ud3bdrdbu5bl2l2drl3dbdld2bu5ld");
  EXPECT_EQ(s.frameA.size(), 40u);
  EXPECT_EQ(s.frameB, "dr3dl5ud3bdbrdbllbu5l2drl3blbul2bd2br2dbdbldbrl");
  EXPECT_EQ(s.frameB.size(), 47u);
  EXPECT_EQ(s.soundOn, -1);
  EXPECT_EQ(s.menuMark, "\x13");
  EXPECT_EQ(s.playerCount, 0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.playerName[static_cast<std::size_t>(i)], "") << "player " << i;
    EXPECT_EQ(s.bank[static_cast<std::size_t>(i)], 500) << "player " << i;
  }
  // Lanes 0 to 4 hold the horses; the sixth entry belongs to none and stays 0. With horsePos at 10
  // and horsePrev at 0, the first race counts a last advance of 10 and adds half of it, 5, to its
  // first step.
  for (int lane = 0; lane <= 5; ++lane) {
    EXPECT_EQ(s.horsePos[static_cast<std::size_t>(lane)], lane < 5 ? 10 : 0) << "lane " << lane;
    EXPECT_EQ(s.horsePrev[static_cast<std::size_t>(lane)], 0) << "lane " << lane;
  }
  EXPECT_EQ(s.skipStandings, 0);
  EXPECT_EQ(s.answerError, 0);
}

TEST(StartUp, SeedsTheRandomNumbersFromTheClockPlusTheSecondsOfTheMinute) {
  frontend::HeadlessHost host(kTenFiveSeven);
  Console console(host);
  Game game{console, {}};
  startUp(game);
  // 10:05:07.62 reads as "10:05:08": the seed is the clock's seconds since midnight plus 8.
  ASSERT_EQ(clockTextAt(kTenFiveSeven), "10:05:08");
  // The reference is seeded by hand, so its host's time of day plays no part. Matching from the
  // first draw on also shows that startUp takes no number after seeding.
  frontend::HeadlessHost referenceHost;
  Console reference(referenceHost);
  reference.seedRandom(clockSecondsAt(kTenFiveSeven) + Number{8});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(console.random(), reference.random()) << "draw " << k;
}

TEST(StartUp, BindsTheFunctionKeysAndTrapsCtrlBreak) {
  frontend::HeadlessHost host;
  Console console(host);
  Game game{console, {}};
  startUp(game);
  console.pressKey(keys::f(1));
  EXPECT_EQ(console.readKey(), "\x1A");
  console.pressKey(keys::f(2));
  EXPECT_EQ(console.readKey(), "\xAF");
  console.pressKey(keys::f(6));
  std::string f6;
  // F6 arrives as ten separate characters, and the empty read after them shows that no Enter
  // follows the text.
  for (int k = 0; k < 10; ++k) f6 += console.readKey();
  EXPECT_EQ(f6, "GOTO 22222");
  EXPECT_EQ(console.readKey(), "");
  console.pressKey(keys::ctrlBreak);
  EXPECT_EQ(console.readKey(), "");  // consumed by the trap, whose handler runs here
  EXPECT_EQ(testing::beepCount(console.sound()), 1);
}

// A record as a game in progress leaves it.
void playersInGame(GameState& s) {
  // Count, names, banks and sound all differ from what startUp sets, so a field that was reset can
  // be told from one left alone.
  s.playerCount = 2;
  s.playerName[1] = "ANNA";
  s.playerName[2] = "BRUNO";
  s.bank[1] = 120;
  s.bank[2] = 0;
  s.soundOn = 0;
  s.horsePos[0] = 10;
}

TEST(EndGame, WithSkipStandingsItSkipsTheCashScreenAndResetsThePlayers) {
  frontend::HeadlessHost host;
  Console console(host);
  Game game{console, {}};
  console.setTextMode();
  console.setWidth(80);
  playersInGame(game.state);
  game.state.skipStandings = 1;
  const std::string before = testing::dumpScreen(console.screen());
  endGame(game);
  const GameState& s = game.state;
  EXPECT_EQ(testing::dumpScreen(console.screen()), before) << "nothing drawn";
  EXPECT_EQ(s.skipStandings, 0);
  // endGame puts back only part of the record: names and banks get their start values, while the
  // count and the sound setting stay, so sound switched off carries over into the next game.
  EXPECT_EQ(s.playerCount, 2) << "left for registration to set";
  EXPECT_EQ(s.soundOn, 0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.playerName[static_cast<std::size_t>(i)], "") << "player " << i;
    EXPECT_EQ(s.bank[static_cast<std::size_t>(i)], 500) << "player " << i;
  }
}

TEST(EndGame, OtherwiseItShowsTheCashScreenFirst) {
  frontend::HeadlessHost host;
  Console console(host);
  host.attach(console);
  Game game{console, {}};
  console.setTextMode();
  console.setWidth(80);
  playersInGame(game.state);
  endGame(game);
  const ScreenState& screen = console.screen();
  EXPECT_EQ(screen.border, 11) << "the cash screen's border";
  // The name still stands on the screen although the record has lost it by now, so the cash screen
  // was drawn before the reset.
  EXPECT_EQ(testing::screenRow(screen, 23).substr(0, 4), "ANNA");
  EXPECT_EQ(game.state.skipStandings, 0);
  EXPECT_EQ(game.state.playerName[1], "");
  EXPECT_EQ(game.state.bank[2], 500);
}

TEST(MainLoop, GamesFollowOneAnotherUntilEscAtTheMenu) {
  GameRun run;
  run.press('x');
  // Game 1: ended at the count question.
  run.press(keys::f(2));
  run.type("0");
  // Game 2: one player, ended at the first horse question: the cash screen, then the menu.
  run.press(keys::f(2));
  run.type("1");
  run.type("ANNA");
  run.type("0");
  run.press(keys::f(2), 20'000'000);  // once the cash screen is over
  // Game 3: two players, one round, then a 0 at the second player's stake question.
  run.type("2");
  run.type("BEA");
  run.type("CARLO");
  // The horse questions go round all players before the stake questions do: BEA takes horse 1 and
  // CARLO horse 2, then 100 and 200 are their stakes. The second round repeats the pattern with 3,
  // 4, 50 and the closing 0.
  run.type("1");
  run.type("2");
  run.type("100");
  run.type("200");
  run.press('k');  // starts the race
  run.type("3");
  run.type("4");
  run.type("50");
  run.type("0");
  run.press(keys::escape, 20'000'000);
  EXPECT_TRUE(run.run());
  EXPECT_TRUE(run.host.scriptDone());
  const GameState& s = run.game.state;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.playerName[static_cast<std::size_t>(i)], "") << "player " << i;
    EXPECT_EQ(s.bank[static_cast<std::size_t>(i)], 500) << "player " << i;
  }
  EXPECT_EQ(s.soundOn, -1);
  EXPECT_EQ(s.skipStandings, 0);
}

TEST(MainLoop, TheCallerHearsWhenEachGameStartsAndEnds) {
  GameRun run;
  // Each event with the screen's rows 5 and 17 as they stood then.
  std::vector<std::string> heard;
  // The rows are read inside the callback because later screens overwrite them. Row 5 holds the
  // menu's title and row 17 the horse question, which tells which screen stood when the event
  // came.
  const auto hear = [&](const std::string& event) {
    const ConsoleScreen& screen = run.console.screen();
    heard.push_back(event + " | " + testing::screenRow(screen, 5) + " | " +
                    testing::screenRow(screen, 17));
  };
  run.events.gameStarted = [&] { hear("started"); };
  run.events.gameEnded = [&] { hear("ended"); };
  run.press('x');  // the title: any key
  run.press('S');  // the menu's own keys start no game
  run.press(keys::f(2));
  run.type("1");
  run.type("ANNA");
  run.type("0");  // ends the game: the cash screen follows
  run.press(keys::f(2), 20'000'000);
  run.type("0");
  run.press(keys::escape, 20'000'000);
  EXPECT_TRUE(run.run());
  const std::string atTheMenu =
      "started |                          $ ‼ $  Z E M B O   R A C E  $ ‼ $ | ";
  // Two games give four entries, and the S pressed on the menu adds none. The first game ends with
  // the typed 0 still behind its question; the second ends at the count question, where both rows
  // are empty.
  const std::vector<std::string> expected = {
      atTheMenu,
      "ended |  |     ANNA,su che cavallo punti (batti il numero)? 0",  // before the cash screen
      atTheMenu,
      "ended |  | ",
  };
  EXPECT_EQ(heard, expected);
}

TEST(MainLoop, ARoundIsTheBetsTheRaceAndTheSettlementThenTheNextRoundsBets) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.type("2");
  run.type("BEA");
  run.type("CARLO");
  run.type("1");
  run.type("2");
  run.type("100");
  run.type("200");
  run.press('k');
  run.host.setGrace(Micros{40} * 1'000'000);  // track, race, tune and settlement: about 25 s
  EXPECT_FALSE(run.run());
  const ScreenState& screen = run.console.screen();
  const Number winner = run.game.state.winner;
  ASSERT_GE(winner, 1);
  ASSERT_LE(winner, 5);
  // The expected money follows from whichever horse won. From 500, a wrong horse costs the stake
  // and the right one gains five times the stake: BEA, with 100 on horse 1, ends at 400 or 1000,
  // and CARLO, with 200 on horse 2, at 300 or 1500. Padding to 21 characters puts CARLO in column
  // 22.
  std::string bea = "BEA $" + formatNumber(winner == 1 ? 1000 : 400);
  bea.resize(21, ' ');
  const std::string carlo = "CARLO $" + numberText(winner == 2 ? 1500 : 300);
  EXPECT_EQ(testing::screenRow(screen, 2), bea + carlo);
  EXPECT_EQ(testing::screenRow(screen, 17), "    BEA,su che cavallo punti (batti il numero)?");
  EXPECT_EQ(screen.width, 80);
}

TEST(MainLoop, ANewGameAsksForEveryNameAgainFromAnEmptyTable) {
  GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.type("2");
  run.type("BEA");
  run.type("CARLO");
  run.type("0");
  run.press(keys::f(2), 20'000'000);
  run.type("2");
  EXPECT_FALSE(run.run());
  const ScreenState& screen = run.console.screen();
  // The run stops at the second game's first name question, with row 13 still empty, so neither
  // old name is taken over or shown.
  EXPECT_EQ(testing::screenRow(screen, 12), "         COME TI CHIAMI GIOC.  1 ?");
  EXPECT_EQ(testing::screenRow(screen, 13), "");
  EXPECT_EQ(run.game.state.playerName[1], "");
  EXPECT_EQ(run.game.state.playerName[2], "");
}

TEST(MainLoop, AfterTheCashScreenTheMenuIsDrawnWithoutTheTitle) {
  GameRun run;
  run.press('x');
  run.press('S');
  run.press(keys::f(2));
  run.type("1");
  run.type("ANNA");
  run.type("00");
  // The cash screen has to run out within the grace time, or the picture compared would not yet be
  // the menu.
  run.host.setGrace(20'000'000);
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/menu_after_cash_screen.txt");
}

// Keys with weights: mostly what moves a game on, some of everything else.
KeyPress randomKey(std::mt19937& random) {
  struct Weighted {
    int weight;
    KeyPress key;
  };
  // Built once and shared by all calls. Esc is not in the table, because on the menu it would end
  // the program before the closing keys are used.
  static const std::vector<Weighted> table = [] {
    std::vector<Weighted> t;
    for (char c = '1'; c <= '4'; ++c) t.push_back({5, keys::character(c)});
    for (char c = '5'; c <= '9'; ++c) t.push_back({1, keys::character(c)});
    t.push_back({4, keys::character('0')});
    t.push_back({20, keys::enter});
    t.push_back({6, keys::f(2)});
    t.push_back({2, keys::f(1)});
    t.push_back({2, keys::character('S')});
    t.push_back({2, keys::character('s')});
    t.push_back({6, keys::character('A')});
    t.push_back({2, keys::character('z')});
    t.push_back({1, keys::character(' ')});
    t.push_back({1, keys::character(',')});
    t.push_back({1, keys::character('"')});
    t.push_back({1, keys::character('-')});
    t.push_back({3, keys::backspace});
    t.push_back({1, keys::f(6)});
    t.push_back({1, keys::f(3)});
    t.push_back({1, keys::up});
    t.push_back({1, KeyPress{0, scan::left, 0}});
    t.push_back({1, keys::ctrlBreak});
    t.push_back({1, keys::ctrlZ});
    t.push_back({1, keys::alt175});
    return t;
  }();
  int total = 0;
  for (const Weighted& w : table) total += w.weight;
  // The weights add up to 83, so pick lies between 0 and 82 and each entry covers as many values
  // as its weight. A pick of 22 loses 5 for each of '1' to '4', then 1 each for '5' and '6', and
  // lands on '7' with 0 left.
  int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
  for (const Weighted& w : table) {
    if (pick < w.weight) return w.key;
    pick -= w.weight;
  }
  return keys::enter;
}

bool isMenu(const ScreenState& screen) {
  // Row 23 is compared only up to the sound setting, since random keys may have left the sound on
  // or off.
  return testing::screenRow(screen, 5) ==
             "                         $ ‼ $  Z E M B O   R A C E  $ ‼ $" &&
         testing::screenRow(screen, 23).starts_with("      Suono   > ");
}

TEST(MainLoop, RandomKeysNeverBreakTheGameAndAZeroAlwaysLeadsBackToTheMenu) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    // The time of day comes from the same generator as the keys, so the seed fixes the whole run,
    // the game's own random numbers included, and a reported seed can be replayed.
    GameRun run(Micros{std::uniform_int_distribution<int>(0, 86'399)(random)} * 1'000'000);
    const int length = std::uniform_int_distribution<int>(20, 150)(random);
    for (int k = 0; k < length; ++k) {
      run.press(randomKey(random), std::uniform_int_distribution<Micros>(1'000, 80'000)(random));
    }
    // From wherever the keys left it: erase a typed line, then answer 0 until the game has ended.
    for (int k = 0; k <= length; ++k) run.press(keys::backspace, 1'000);
    // A wait such as the title's can swallow a 0 as its any key, so several are sent. Pairs left
    // over once the menu is back do nothing there.
    for (int k = 0; k < 6; ++k) {
      run.press('0');
      run.press(keys::enter);
    }
    // Once the menu shows after the last key, Esc ends the program.
    bool escPressed = false;
    std::string broken;
    run.host.setGrace(30'000'000);
    // Looking at every picture catches a bad value that a later reset would hide. The message is
    // kept and reported once after the run.
    run.host.watchPresents([&](const ScreenState& screen) {
      const GameState& s = run.game.state;
      for (int i = 1; i <= 4; ++i) {
        const Number bank = s.bank[static_cast<std::size_t>(i)];
        if (bank < 0 || bank != integerPart(bank)) broken = "bank " + std::to_string(bank);
      }
      // Only entries 0 to 4 race, so anything but 0 here means a write beyond the last lane.
      if (s.horsePos[5] != 0 || s.horsePrev[5] != 0) broken = "lane 5";
      // Esc waits for the menu because elsewhere, as at the instructions, it would merely count as
      // a key. It goes straight to the console, and the flag keeps it to one press.
      if (!escPressed && run.host.scriptDone() && isMenu(screen)) {
        escPressed = true;
        run.console.pressKey(keys::escape);
      }
    });
    const bool ended = run.run();
    EXPECT_EQ(broken, "") << "seed " << seed;
    EXPECT_TRUE(ended && escPressed) << "seed " << seed << ": the menu did not come back";
    if (!ended) std::cout << testing::dumpScreen(run.console.screen());
  }
}

}  // namespace
}  // namespace zr::game
