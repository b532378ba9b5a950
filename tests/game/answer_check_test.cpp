/*
 * Runs checkNumericAnswer on answers set straight into the game state, with no typing involved.
 * The result shows in three places: a GameEnded exception, the answerError flag and answerLength,
 * and the table test folds the first two into one Outcome. The other two tests start from state
 * set beforehand, an earlier refusal or a skipStandings value, and expect the check to leave it as
 * it was.
 */
#include "game/answer_check.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/headless/headless_host.h"

namespace zr::game {
namespace {

enum class Outcome { accepted, refused, gameEnded };

struct Case {
  const char* name;
  std::string answer;
  Outcome outcome;
  // Expected answerLength after the check; it is written for refused and game-ending answers too,
  // so nine digits still give 9.
  Number length;
};

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::accepted:
      return "accepted";
    case Outcome::refused:
      return "refused";
    case Outcome::gameEnded:
      return "game ended";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

TEST(CheckNumericAnswer, TableOfAnswers) {
  // The length limit comes before the zero rule: eight zeros end the game, nine are refused. Zeros
  // count as a zero answer only when nothing else follows, so "0a" is refused and "05" accepted.
  const Case cases[] = {
      {"empty", "", Outcome::refused, 0},
      {"one digit", "5", Outcome::accepted, 1},
      {"eight digits", "12345678", Outcome::accepted, 8},
      {"nine digits", "123456789", Outcome::refused, 9},
      {"twelve characters", "abcdefghijkl", Outcome::refused, 12},
      {"leading zero", "05", Outcome::accepted, 2},
      {"letter after digit", "5a", Outcome::refused, 2},
      {"minus sign", "-5", Outcome::refused, 2},
      {"plus sign", "+5", Outcome::refused, 2},
      {"leading blank", " 5", Outcome::refused, 2},
      {"trailing blank", "5 ", Outcome::refused, 2},
      {"decimal point", "1.5", Outcome::refused, 3},
      {"exponent", "1E2", Outcome::refused, 3},
      {"character above 127", "5\xE0", Outcome::refused, 2},
      {"colon just above the digits", "5:", Outcome::refused, 2},
      {"slash just below the digits", "/5", Outcome::refused, 2},
      {"bad character first, digits after", "x123", Outcome::refused, 4},
      {"zero", "0", Outcome::gameEnded, 1},
      {"two zeros", "00", Outcome::gameEnded, 2},
      {"eight zeros", "00000000", Outcome::gameEnded, 8},
      {"nine zeros", "000000000", Outcome::refused, 9},
      {"zero then letter", "0a", Outcome::refused, 2},
      {"F6 text", "GOTO 22222", Outcome::refused, 10},
  };
  for (const Case& c : cases) {
    // Each row needs a new game: the check does not clear answerError, so one refusal would make
    // the rows after it look refused.
    frontend::HeadlessHost host;
    Console console(host);
    Game game{console, {}};
    game.state.answer = c.answer;
    // No answer has length -1, so the empty answer's expected 0 proves that the length was
    // written.
    game.state.answerLength = -1;
    Outcome got = Outcome::accepted;
    try {
      checkNumericAnswer(game);
      // A throw skips this test, so a game end is reported whatever the flag holds.
      if (game.state.answerError == 1) got = Outcome::refused;
    } catch (const GameEnded&) {
      got = Outcome::gameEnded;
    }
    EXPECT_EQ(got, c.outcome) << c.name << ": got " << outcomeName(got) << ", expected "
                              << outcomeName(c.outcome);
    EXPECT_EQ(game.state.answerLength, c.length) << c.name;
    EXPECT_EQ(game.state.answer, c.answer) << c.name << ": the answer is not changed";
  }
}

TEST(CheckNumericAnswer, NeverClearsAnEarlierRefusal) {
  frontend::HeadlessHost host;
  Console console(host);
  Game game{console, {}};
  game.state.answerError = 1;
  game.state.answer = "5";
  checkNumericAnswer(game);
  EXPECT_EQ(game.state.answerError, 1);
  // With the error flag still up, the zero rule does not apply either.
  game.state.answer = "0";
  EXPECT_NO_THROW(checkNumericAnswer(game));
  EXPECT_EQ(game.state.answerError, 1);
}

TEST(CheckNumericAnswer, LeavesSkipStandingsAlone) {
  // Both values are tried, since a check that overwrote the flag with a constant would still pass
  // for one of them.
  for (const Number skip : {Number{0}, Number{1}}) {
    frontend::HeadlessHost host;
    Console console(host);
    Game game{console, {}};
    game.state.skipStandings = skip;
    game.state.answer = "0";
    EXPECT_THROW(checkNumericAnswer(game), GameEnded);
    EXPECT_EQ(game.state.skipStandings, skip);
  }
}

}  // namespace
}  // namespace zr::game
