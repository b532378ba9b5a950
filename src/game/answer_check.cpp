#include "game/answer_check.h"

namespace zr::game {

void checkNumericAnswer(Game& game) {
  GameState& s = game.state;
  s.answerLength = static_cast<Number>(s.answer.size());
  if (s.answerLength < 1 || s.answerLength > 8) {
    s.answerError = 1;
    return;  // the zero rule applies only to answers of an accepted length
  }
  // Every character is looked at, even after a bad one.
  for (const char c : s.answer) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 48 || code > 57) s.answerError = 1;
  }
  if (parseNumber(s.answer) == 0 && s.answerError == 0) throw GameEnded{};
}

}  // namespace zr::game
