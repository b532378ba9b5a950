/*
 * Plays a round as text at fixed places on the screen: bank line, horse list, then two passes of
 * questions, horses first and stakes after. Each answer goes through state.answer into
 * checkNumericAnswer, which reports a refusal in answerError and leaves the round by an exception
 * on a 0. Questions are printed on the row where the cursor stands, so the row sums in askHorse
 * and askStake must agree with the order in which runBettingRound asks.
 */
#include "game/betting.h"

#include <cstddef>
#include <string>

#include "game/answer_check.h"

namespace zr::game {

namespace {

constexpr const char* kHeading = "-------- LISTA CAVALLI --------";
constexpr const char* kHorseQuestion = ",su che cavallo punti (batti il numero)";
constexpr const char* kStakeQuestion = ",quanto punti su ";
constexpr const char* kStartMessage =
    "I cavalli sono sulla linea di partenza.Premi un tasto per farli partire.";

constexpr Number kQuestionColumn = 5;
constexpr Number kFirstQuestionRow = 17;
// Where a typed answer begins, less the name's length: column 5, the question's text and "? ".
constexpr Number kHorseAnswerOffset = 46;
// 5 + 17 characters of text + 14 for the horse's name + 2 = 38, so the offset fits horse names of
// 14 characters.
constexpr Number kStakeAnswerOffset = 38;

constexpr Number kScreenBackground = 1;
constexpr Number kQuestionBackground = 13;

// Players and horses count from 1 and index their arrays unshifted; slot 0 stays unused here.
std::size_t at(int player) {
  return static_cast<std::size_t>(player);
}

Number nameLength(const GameState& s, int player) {
  return static_cast<Number>(s.playerName[at(player)].size());
}

// Beeps, wipes the refused answer in the screen's background and puts the cursor back at the start
// of the question's row, in the questions' colours, so that the question is written again over
// itself.
void wipeRefusedAnswer(Game& game, Number row, Number answerColumn) {
  Console& c = game.console;
  c.beep();
  c.setColor({}, kScreenBackground);
  c.locate(row, answerColumn);
  // checkNumericAnswer stores the length before it refuses, so an overlong answer is wiped whole
  // and an empty one wipes nothing.
  c.printSpaces(game.state.answerLength);
  c.locate(row, 1);
  c.setColor({}, kQuestionBackground);
}

void drawRoundScreen(Game& game) {
  Console& c = game.console;
  const GameState& s = game.state;
  c.setColor(14, 1);
  c.clearScreen();

  c.locate(2, 1);
  Number startColumn = 1;
  const auto players = static_cast<int>(toWhole(s.playerCount));
  for (int i = 1; i <= players; ++i) {
    c.setColor(10, 4);
    c.printTab(startColumn);
    c.printText(s.playerName[at(i)]);
    c.printText(" $");
    c.printNumber(s.bank[at(i)]);
    startColumn = static_cast<Number>(22 * i);
  }

  c.setColor(14, 4);
  c.locate(7, 22);
  c.printText(kHeading);
  c.newLine();

  c.setColor(10, 6);
  for (int n = 1; n <= kHorseCount; ++n) {
    c.locate(static_cast<Number>(n + 8), 28);
    c.printNumber(static_cast<Number>(n));
    c.printText(".  ");
    c.printText(horseNames[at(n)]);
    c.newLine();
  }
}

void askHorse(Game& game, int player) {
  Console& c = game.console;
  GameState& s = game.state;
  // Used only for wiping; player 1 gets row 17, the same as kFirstQuestionRow.
  const auto row = static_cast<Number>(player + 16);
  for (;;) {
    c.printTab(kQuestionColumn);
    c.printText(s.playerName[at(player)]);
    c.printText(kHorseQuestion);
    s.choiceAnswer[at(player)] = c.inputLine();
    s.answer = s.choiceAnswer[at(player)];
    checkNumericAnswer(game);
    if (s.answerError != 1) {
      s.betHorse[at(player)] = parseNumber(s.choiceAnswer[at(player)]);
      if (s.betHorse[at(player)] >= 1 && s.betHorse[at(player)] <= kHorseCount) return;
    }
    // The check never sets answerError back to 0, so without this every later answer would be
    // refused.
    s.answerError = 0;
    wipeRefusedAnswer(game, row, nameLength(s, player) + kHorseAnswerOffset);
  }
}

void askStake(Game& game, int player) {
  Console& c = game.console;
  GameState& s = game.state;
  // Stakes follow the horse questions: with 3 players those take rows 17 to 19, and player 1's
  // stake is on row 20.
  const Number row = s.playerCount + 16 + static_cast<Number>(player);
  // askHorse has already held betHorse to 1..kHorseCount, which this index relies on.
  s.betHorseName[at(player)] =
      horseNames[static_cast<std::size_t>(toWhole(s.betHorse[at(player)]))];
  for (;;) {
    c.printTab(kQuestionColumn);
    c.printText(s.playerName[at(player)]);
    c.printText(kStakeQuestion);
    c.printText(s.betHorseName[at(player)]);
    s.stakeAnswer[at(player)] = c.inputLine();
    s.answer = s.stakeAnswer[at(player)];
    checkNumericAnswer(game);
    if (s.answerError == 1) {
      s.answerError = 0;
    } else {
      s.stake[at(player)] = parseNumber(s.stakeAnswer[at(player)]);
      // The whole bank may be staked: with 100 in the bank, 100 is accepted and 101 is asked
      // again.
      if (s.bank[at(player)] >= s.stake[at(player)]) return;
    }
    wipeRefusedAnswer(game, row, nameLength(s, player) + kStakeAnswerOffset);
  }
}

}  // namespace

void runBettingRound(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  drawRoundScreen(game);

  const auto players = static_cast<int>(toWhole(s.playerCount));
  c.setColor(14, kQuestionBackground);
  c.locate(kFirstQuestionRow, 1);
  for (int i = 1; i <= players; ++i) askHorse(game, i);
  for (int i = 1; i <= players; ++i) askStake(game, i);

  // Only now, with every stake accepted: a game ended at a question keeps every bank whole.
  for (int i = 1; i <= players; ++i) s.bank[at(i)] = s.bank[at(i)] - s.stake[at(i)];

  c.locate(14, 5);
  c.printText(kStartMessage);
  c.newLine();
  // An empty string means no key yet, so the loop polls until one comes.
  do {
    s.answer = c.readKey();
  } while (s.answer.empty());
}

}  // namespace zr::game
