#pragma once
// The instructions screen, shown from the main menu.

#include "game/game_state.h"

namespace zr::game {

// Clears the screen in the colours the menu left (11 on 4), writes the instructions and waits for a
// key, which is kept in state.answer.
void showInstructions(Game& game);

}  // namespace zr::game
