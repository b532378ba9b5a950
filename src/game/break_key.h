#pragma once
// Ctrl+Break does not interrupt the game: it is a trapped key whose handler only beeps.

#include "game/game_state.h"

namespace zr::game {

// Trap key 15 becomes Ctrl + Scroll Lock (Ctrl+Break, with Num Lock and Caps Lock off), with
// breakKeyHandler as its handler, and its trap is switched on. Called once at start-up.
void setUpBreakKeyTrap(Game& game);

// One beep, whatever soundOn holds; touches nothing of the game's state. It takes the console alone
// because the trap stays set in the console for as long as the console lives.
void breakKeyHandler(Console& console);

}  // namespace zr::game
