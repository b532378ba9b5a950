#pragma once
// The one check of every typed number: 1 to 8 characters, all of them digits. An accepted answer
// whose value is 0 ends the game.

#include "game/game_state.h"

namespace zr::game {

// Checks state.answer: sets answerLength, sets answerError to 1 when the answer is refused (never
// back to 0). An accepted answer of value 0 ends the game: throws GameEnded, and the asking phase
// goes no further.
void checkNumericAnswer(Game& game);

}  // namespace zr::game
