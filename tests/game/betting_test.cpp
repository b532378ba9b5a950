/*
 * Plays betting rounds from a script of typed lines and compares the screen, the game state and
 * the number of beeps afterwards. A round asks every player for a horse first and then every
 * player for a stake, so the scripted lines must follow that order, with a refused answer followed
 * at once by its replacement. A round ends by returning after the key that starts the race, by
 * GameEnded on a zero answer, or by ProgramExit when the keys run out. The table tests build their
 * own host, console and game for each case, so nothing carries over between rows.
 */
#include "game/betting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/headless/headless_host.h"
#include "game/game_run.h"
#include "support/notes.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

namespace keys = zr::testing::keys;

// One betting round on its own, on an 80-column text screen as registration leaves it.
class BettingRound : public ::testing::Test {
 protected:
  BettingRound() {
    host.attach(console);
    host.setTimeLimit(Micros{120} * 1'000'000);  // a script that runs out ends the round
    console.setTextMode();
    console.setWidth(80);
  }

  // Player slots count from 1, so names[0] goes to playerName[1]. Everyone starts with 500, the
  // figure behind the bank checks in the tests below.
  void players(const std::vector<std::string>& names) {
    game.state.playerCount = static_cast<Number>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      game.state.playerName[i + 1] = names[i];
      game.state.bank[i + 1] = 500;
    }
  }

  // Lines typed one after another, each ended with Enter.
  void type(const std::vector<std::string>& lines) {
    // An empty string sends Enter alone, which is how a blank answer is scripted.
    for (const std::string& line : lines) {
      for (const char c : line) host.pressWhenIdle(keys::character(c));
      host.pressWhenIdle(keys::enter);
    }
  }

  int beeps() const { return zr::testing::beepCount(console.sound()); }

  // The order of these members matters: the console is built on the host and the game on the
  // console, and members are initialised in the order they are declared.
  frontend::HeadlessHost host;
  Console console{host};
  Game game{console, {}};
};

// Names sit at indexes 1 to 5, so a horse number is its own index. Shorter names are padded with
// blanks to 14 characters, and "Speedy Gonzale" fills all 14. The entries from kFinishSignFirst to
// the end, joined, spell the sign.
TEST(HorseNames, FiveNamesOfFourteenCharactersThenTheFinishSign) {
  ASSERT_EQ(horseNames.size(), 12u);
  const char* names[] = {"Furia d' oro  ", "Turbine       ", "Catorcione    ", "Speedy Gonzale",
                         "Turbo Diesel  "};
  for (int n = 1; n <= kHorseCount; ++n) {
    EXPECT_EQ(horseNames[static_cast<std::size_t>(n)], names[n - 1]) << "horse " << n;
    EXPECT_EQ(horseNames[static_cast<std::size_t>(n)].size(), 14u) << "horse " << n;
  }
  std::string sign;
  for (std::size_t k = kFinishSignFirst; k < horseNames.size(); ++k) sign += horseNames[k];
  EXPECT_EQ(sign, "ARRIVO");
}

TEST_F(BettingRound, RefusedHorseAndStakeAnswersAreWipedAndAskedAgainOnTheirRow) {
  players({"ANNA", "BRUNO"});
  game.state.soundOn = 0;          // the refusal beep sounds all the same
  type({"9999", "2",               // horse out of range, then horse 2
        "", "abcdefghijkl", "05",  // Enter alone, 12 characters wiped by 12 blanks, then horse 5
        "501", "500",              // one more than the bank, then the whole bank
        "12abc", "100"});          // not digits, then 100
  // One key without Enter is enough here, unlike the answers above.
  host.pressWhenIdle(keys::character('x'));

  runBettingRound(game);

  testing::expectScreenMatchesFixture(console.screen(), "tests/game/fixtures/betting_refusals.txt");
  const GameState& s = game.state;
  EXPECT_EQ(s.choiceAnswer[1], "2");
  // The answer is kept as typed, with its leading zero, while betHorse holds the number 5.
  EXPECT_EQ(s.choiceAnswer[2], "05");
  EXPECT_EQ(s.betHorse[1], 2);
  EXPECT_EQ(s.betHorse[2], 5);
  EXPECT_EQ(s.betHorseName[1], "Turbine       ");
  EXPECT_EQ(s.betHorseName[2], "Turbo Diesel  ");
  EXPECT_EQ(s.stakeAnswer[1], "500");
  EXPECT_EQ(s.stakeAnswer[2], "100");
  EXPECT_EQ(s.stake[1], 500);
  EXPECT_EQ(s.stake[2], 100);
  EXPECT_EQ(s.bank[1], 0);  // a stake of the whole bank leaves 0
  EXPECT_EQ(s.bank[2], 400);
  EXPECT_EQ(s.answerError, 0);
  EXPECT_EQ(s.answer, "x");  // the key that starts the race
  EXPECT_TRUE(host.scriptDone());
  // One beep for each refusal: 9999, the empty line, the 12 letters, 501 and 12abc.
  EXPECT_EQ(beeps(), 5);
}

TEST_F(BettingRound, FourPlayersLastStakeLineEndScrollsTheRoundScreen) {
  players({"ANNA", "BRUNO", "CARLA", "DOMENICO"});
  type({"1", "2", "3", "4", "10", "20", "30", "40"});
  host.pressWhenIdle(keys::enter);

  runBettingRound(game);

  testing::expectScreenMatchesFixture(console.screen(),
                                      "tests/game/fixtures/betting_four_players.txt");
  // Each bank is 500 less that player's stake, so stakes of 10, 20, 30 and 40 leave 490, 480, 470
  // and 460.
  const std::vector<Number> banks = {490, 480, 470, 460};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(game.state.bank[static_cast<std::size_t>(i)], banks[i - 1]);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(BettingRound, FourPlayersRefusedLastStakeIsWipedOnTheFreshRowBelowTheRefusedText) {
  players({"ANNA", "BRUNO", "CARLA", "DOMENICO"});
  // 9999 is more than the bank of 500, so player 4 is asked again and the 5 leaves 495.
  type({"1", "2", "3", "4", "10", "20", "30", "9999", "5"});
  host.pressWhenIdle(keys::enter);

  runBettingRound(game);

  testing::expectScreenMatchesFixture(
      console.screen(), "tests/game/fixtures/betting_four_players_refused_last_stake.txt");
  EXPECT_EQ(game.state.stakeAnswer[4], "5");
  EXPECT_EQ(game.state.bank[4], 495);
}

struct MoneyLineCase {
  const char* name;
  std::vector<std::string> names;
  std::vector<Number> banks;
  std::string row2;
  std::string row3;
};

TEST_F(BettingRound, MoneyLineEntriesTooLongForTheirSpaceGoOnTheNextRow) {
  // "ANNAMARI $ 1.234568E+7" is 22 characters, one more than the 21 columns before BRUNO's start
  // in column 22, so BRUNO moves to column 22 of the next row. In the second case DOMENICO starts
  // in column 66 and his dollar sign falls in column 75.
  const MoneyLineCase cases[] = {
      {"an entry longer than 21 columns pushes the next one down to its start column",
       {"ANNAMARI", "BRUNO"},
       {12345678, 500},
       "ANNAMARI $ 1.234568E+7",
       std::string(21, ' ') + "BRUNO $ 500"},
      {"player 4's money no longer fits in column 76 and starts the next row",
       {"ANNA", "BRUNO", "CARLA", "DOMENICO"},
       {500, 500, 500, 1000},
       "ANNA $ 500" + std::string(11, ' ') + "BRUNO $ 500" + std::string(11, ' ') + "CARLA $ 500" +
           std::string(11, ' ') + "DOMENICO $",
       " 1000"},
  };
  for (const MoneyLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseHost.attach(caseConsole);
    caseHost.setTimeLimit(1'000'000);  // no keys: the round stops at its first question
    caseConsole.setTextMode();
    Game caseGame{caseConsole, {}};
    caseGame.state.playerCount = static_cast<Number>(c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      caseGame.state.playerName[i + 1] = c.names[i];
      caseGame.state.bank[i + 1] = c.banks[i];
    }

    // The money line is drawn before the first question, so it can be read even though the round
    // is cut off there by the time limit.
    EXPECT_THROW(runBettingRound(caseGame), ProgramExit);

    EXPECT_EQ(testing::screenRow(caseConsole.screen(), 2), c.row2);
    EXPECT_EQ(testing::screenRow(caseConsole.screen(), 3), c.row3);
  }
}

struct EndCase {
  const char* name;
  std::vector<std::string> lines;
  // True only when player 1's stake was accepted before the zero; the test then expects 250 in
  // stake[1], otherwise 0.
  bool stakeOfPlayer1Asked;
};

TEST_F(BettingRound, ZeroAtAHorseOrStakeQuestionEndsTheGameWithEveryBankWhole) {
  // In the second case 3 is player 1's horse, 7 is refused because there are five horses, and 00
  // answers the repeated question.
  const EndCase cases[] = {
      {"0 at the first horse question", {"0"}, false},
      {"00 at the second horse question after a refusal", {"3", "7", "00"}, false},
      {"0 at the first stake question", {"3", "4", "0"}, false},
      {"0 at the second stake question after the first was accepted", {"3", "4", "250", "0"}, true},
  };
  for (const EndCase& c : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseHost.attach(caseConsole);
    caseHost.setTimeLimit(Micros{120} * 1'000'000);
    caseConsole.setTextMode();
    Game caseGame{caseConsole, {}};
    caseGame.state.playerCount = 2;
    caseGame.state.playerName[1] = "ANNA";
    caseGame.state.playerName[2] = "BRUNO";
    caseGame.state.bank[1] = 500;
    caseGame.state.bank[2] = 500;
    for (const std::string& line : c.lines) {
      for (const char ch : line) caseHost.pressWhenIdle(keys::character(ch));
      caseHost.pressWhenIdle(keys::enter);
    }

    EXPECT_THROW(runBettingRound(caseGame), GameEnded) << c.name;
    // With every scripted key used up, the game ended at the last line and not at an earlier one.
    EXPECT_TRUE(caseHost.scriptDone()) << c.name;
    EXPECT_EQ(caseGame.state.skipStandings, 0) << c.name;  // the cash screen follows
    // In the last case the stake of 250 is already recorded, yet the bank is still 500: an
    // accepted stake has not been taken from the bank while later stakes are being asked.
    EXPECT_EQ(caseGame.state.bank[1], 500) << c.name;
    EXPECT_EQ(caseGame.state.bank[2], 500) << c.name;
    EXPECT_EQ(caseGame.state.stake[1], c.stakeOfPlayer1Asked ? 250 : 0) << c.name;
    // The start message never appears.
    EXPECT_EQ(testing::screenRow(caseConsole.screen(), 14), "") << c.name;
  }
}

}  // namespace
}  // namespace zr::game
