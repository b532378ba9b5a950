/*
 * Fills playerCount and playerName before the first round. The count is asked first, since it
 * fixes how many names follow and on which rows they stand. Each question repeats on a bad answer
 * with a beep, and the record keeps the last answer typed. An answer of 0 to the count leaves
 * through GameEnded, before any name is touched.
 */
#include "game/registration.h"

#include <string>

#include "game/answer_check.h"

namespace zr::game {

namespace {

constexpr const char* kTooLong = "Per favore,batti nomi con meno di 8 lettere.";
// Must equal the length of kTooLong, because this many blanks wipe the message.
constexpr Number kTooLongLength = 44;
constexpr Number kTooLongDelay = 5400;  // counts of the busy delay that keeps the message up
// The question starts in column 10 and has 21 characters, which leaves columns 31-35 for the
// player's number and "? ".
constexpr Number kNameColumn = 36;      // where a typed name begins: after the question and "? "

void askPlayerCount(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  for (;;) {
    c.setColor(10, 6);
    c.clearScreen();
    c.locate(10, 14);
    const std::string countAnswer = c.inputLine("Quanti giocatori (1-4)");
    s.answer = countAnswer;
    s.skipStandings = 1;  // a 0 here ends the game without the cash screen
    checkNumericAnswer(game);
    s.skipStandings = 0;
    if (s.answerError == 1) {
      s.answerError = 0;
      c.beep();
      continue;
    }
    s.playerCount = parseNumber(countAnswer);
    if (s.playerCount < 1 || s.playerCount > 4) {
      c.beep();
      continue;
    }
    return;
  }
}

void askName(Game& game, int player) {
  Console& c = game.console;
  GameState& s = game.state;
  std::string& name = s.playerName[static_cast<std::size_t>(player)];
  const auto row = static_cast<Number>(player + 11);
  for (;;) {
    c.locate({}, 10);
    c.printText("COME TI CHIAMI GIOC. ");
    c.printNumber(static_cast<Number>(player));
    name = c.inputLine();
    if (name.size() > 8) {
      c.beep();
      c.setColor(14, 4);
      c.locate(21, 18);
      c.printText(kTooLong);
      c.newLine();
      c.countDelay(kTooLongDelay);
      c.setColor(10, 6);
      c.locate(21, 18);
      c.printSpaces(kTooLongLength);
      c.locate(row, kNameColumn);
      c.printSpaces(static_cast<Number>(name.size()));
      // The question is printed with a column but no row, so the cursor has to be back on this
      // player's row before the next try.
      c.locate(row, 1);
      continue;
    }
    if (name.empty()) {
      c.beep();
      c.locate(row, 1);
      continue;
    }
    return;
  }
}

}  // namespace

void registerPlayers(Game& game) {
  GameState& s = game.state;
  askPlayerCount(game);
  for (std::string& name : s.playerName) name.clear();
  // Moves on to row 12, the row askName computes for player 1 (1 + 11).
  game.console.newLine();
  const int count = static_cast<int>(toWhole(s.playerCount));
  for (int player = 1; player <= count; ++player) askName(game, player);
}

}  // namespace zr::game
