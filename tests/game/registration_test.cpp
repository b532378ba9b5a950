/*
 * Plays the start of a game, the player count and then the names, through scripted keystrokes, and
 * checks what the program shows, sounds and stores. Each test queues its whole dialogue first,
 * then a single run() plays it in virtual time, so the assertions see the state where the dialogue
 * stopped. A refused answer costs one beep and the same question returns, which makes the beep
 * count a tally of refusals. run() is expected to be false throughout, because no script here
 * leaves the program.
 */
#include "game/registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_run.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

using testing::GameRun;
namespace keys = testing::keys;

// A run that has left the title screen and chosen to play at the menu.
struct Registration : GameRun {
  // After these two keys the count question is next, so the first line a test types answers it.
  Registration() {
    press('x');
    press(keys::f(2));
  }
};

TEST(Registration, RefusedCountsAndNamesAreAskedAgain) {
  Registration run;
  run.type("5");          // out of range
  run.type("");           // empty
  run.press(keys::f(6));  // "GOTO 22222"
  run.press(keys::enter);
  run.type("3");
  run.type("ANNA");
  run.type("ABCDEFGHIJ");  // ten characters: the message, then the name wiped
  run.type("");            // empty: asked again on the same row
  run.type("BOB");
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/registration_third_name.txt");
  // Three refused counts ("5", the empty line, the F6 text) and two refused names (ten characters,
  // the empty line).
  EXPECT_EQ(run.beeps(), 5);
  const GameState& s = run.game.state;
  EXPECT_EQ(s.playerCount, 3);
  EXPECT_EQ(s.playerName[1], "ANNA");
  EXPECT_EQ(s.playerName[2], "BOB");
  EXPECT_EQ(s.playerName[3], "");
  EXPECT_EQ(s.answerError, 0);
  EXPECT_EQ(s.skipStandings, 0);
}

TEST(Registration, ATooLongNameShowsTheMessageDuringTheDelay) {
  Registration run;
  run.type("1");
  run.type("ABCDEFGHIJK");
  run.host.setGrace(1'000'000);  // the message stays up for 5400 counts, longer than this
  EXPECT_FALSE(run.run());
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/registration_name_too_long.txt");
  EXPECT_EQ(run.beeps(), 1);
}

TEST(Registration, AfterTheDelayTheMessageAndTheNameAreWiped) {
  Registration run;
  run.type("1");
  run.type("ABCDEFGHIJK");
  // Ten seconds of virtual time outlast the message delay, so the run stops at the repeated name
  // question.
  run.host.setGrace(10'000'000);
  EXPECT_FALSE(run.run());
  const ScreenState& screen = run.console.screen();
  EXPECT_EQ(testing::screenRow(screen, 12), "         COME TI CHIAMI GIOC.  1 ?");
  EXPECT_EQ(testing::screenRow(screen, 21), "");
  // Blank text alone would not show the colours, so each cell's attribute is checked too:
  // background 6 in the high digit, foreground 10 in the low one.
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(screen.cell(21, column).attribute, 0x6A) << "row 21 column " << column << ": 10 on 6";
  }
  EXPECT_EQ(screen.cursorRow, 12);
  // The question ends in column 34; one blank follows, and the answer starts in 36.
  EXPECT_EQ(screen.cursorColumn, 36);
  EXPECT_TRUE(screen.cursorVisible);
}

TEST(Registration, NamesOfUpToEightCharactersAreAccepted) {
  Registration run;
  run.type("04");         // four players
  run.type("ABCDEFGH");   // exactly eight
  // The refusal doesn't use up player 2's turn: the next line, "0", becomes that player's name.
  run.type("ABCDEFGHI");  // nine: refused
  run.type("0");          // a name, not a numeric answer
  run.type("0");
  run.type("ABCDEFGH");  // the same name twice
  run.host.setGrace(1'000'000);
  EXPECT_FALSE(run.run());
  const GameState& s = run.game.state;
  EXPECT_EQ(s.playerCount, 4);
  EXPECT_EQ(s.playerName[1], "ABCDEFGH");
  EXPECT_EQ(s.playerName[2], "0");
  EXPECT_EQ(s.playerName[3], "0");
  EXPECT_EQ(s.playerName[4], "ABCDEFGH");
  EXPECT_EQ(run.beeps(), 1);
  // Registration is over: the first round's screen is up.
  EXPECT_EQ(testing::screenRow(run.console.screen(), 7),
            "                     -------- LISTA CAVALLI --------");
}

TEST(Registration, ANameIsTheFirstFieldOfTheTypedLine) {
  struct Case {
    const char* typed;
    const char* name;
  };
  // Leading blanks go but trailing ones stay, a comma ends the field, and quotes protect a comma
  // and are dropped. The length limit applies to the field, not the line: the quoted entry is ten
  // characters as typed, yet its name is exactly eight and raises no beep.
  const Case cases[] = {{"  LUCA  ", "LUCA  "}, {"MIA,ROSSI", "MIA"}, {"\"DE, LUCA\"", "DE, LUCA"}};
  for (const Case& c : cases) {
    Registration run;
    run.type("1");
    run.type(c.typed);
    run.host.setGrace(1'000'000);
    EXPECT_FALSE(run.run()) << c.typed;
    EXPECT_EQ(run.game.state.playerName[1], c.name) << c.typed;
    EXPECT_EQ(run.beeps(), 0) << c.typed;
  }
}

TEST(Registration, FourNameQuestionsStandOnRowsTwelveToFifteen) {
  Registration run;
  run.type("4");
  run.type("A");
  run.type("B");
  run.type("C");
  EXPECT_FALSE(run.run());
  const ScreenState& screen = run.console.screen();
  EXPECT_EQ(testing::screenRow(screen, 12), "         COME TI CHIAMI GIOC.  1 ? A");
  EXPECT_EQ(testing::screenRow(screen, 13), "         COME TI CHIAMI GIOC.  2 ? B");
  EXPECT_EQ(testing::screenRow(screen, 14), "         COME TI CHIAMI GIOC.  3 ? C");
  EXPECT_EQ(testing::screenRow(screen, 15), "         COME TI CHIAMI GIOC.  4 ?");
  EXPECT_EQ(screen.cursorRow, 15);
  EXPECT_EQ(screen.cursorColumn, 36);
}

TEST(Registration, EveryRefusedCountBeepsAndClearsTheScreen) {
  struct Case {
    const char* name;
    std::string line;
  };
  // "000000001" is refused for its length although its value is 1; a shorter padded count such as
  // "04" is accepted.
  const Case cases[] = {{"five", "5"},      {"nine digits", "000000001"}, {"sign", "+2"},
                        {"letters", "due"}, {"blank inside", "1 2"},      {"decimal", "1.0"},
                        {"empty", ""}};
  for (const Case& c : cases) {
    Registration run;
    run.type(c.line);
    EXPECT_FALSE(run.run()) << c.name;
    EXPECT_EQ(run.beeps(), 1) << c.name;
    const ScreenState& screen = run.console.screen();
    EXPECT_EQ(testing::screenRow(screen, 10), "             Quanti giocatori (1-4)?") << c.name;
    EXPECT_EQ(testing::screenRow(screen, 11), "") << c.name << ": the screen was cleared";
    EXPECT_EQ(screen.cursorRow, 10) << c.name;
    EXPECT_EQ(screen.cursorColumn, 38) << c.name;
  }
}

TEST(Registration, BeepsWithTheSoundSwitchedOff) {
  // Built on the plain GameRun because 'S' must be pressed at the menu before F2, which
  // Registration has already pressed.
  GameRun run;
  run.press('x');
  run.press('S');
  run.press(keys::f(2));
  run.type("7");
  run.type("2");
  run.type("");
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.game.state.soundOn, 0);
  // One for the count 7 and one for the empty name.
  EXPECT_EQ(run.beeps(), 2);
}

TEST(Registration, ZeroAsTheCountEndsTheGameWithoutTheCashScreen) {
  // Up to eight digits are read as a number, so eight zeros still mean zero.
  for (const char* zero : {"0", "000", "00000000"}) {
    Registration run;
    run.type(zero);
    EXPECT_FALSE(run.run()) << zero;
    // Border 10 is still the title screen's: no cash screen was drawn.
    testing::expectScreenMatchesFixture(run.console.screen(),
                                        "tests/game/fixtures/menu_after_count_zero.txt");
    const GameState& s = run.game.state;
    EXPECT_EQ(s.skipStandings, 0) << zero;
    // Players are numbered from 1, so the loop skips index 0.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.bank[static_cast<std::size_t>(i)], 500) << zero;
    EXPECT_EQ(run.beeps(), 0) << zero;
    EXPECT_TRUE(run.console.sound().startedNotes().empty()) << zero << ": no sweeps";
  }
}

TEST(Registration, NineZerosAreRefusedAndTheGameGoesOn) {
  Registration run;
  // One digit too many: the line is refused as a count before its zero value can end the game, and
  // the "1" that follows answers the repeated question.
  run.type("000000000");
  run.type("1");
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.beeps(), 1);
  EXPECT_EQ(run.game.state.playerCount, 1);
  EXPECT_EQ(testing::screenRow(run.console.screen(), 12), "         COME TI CHIAMI GIOC.  1 ?");
}

}  // namespace
}  // namespace zr::game
