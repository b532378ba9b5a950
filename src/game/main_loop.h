#pragma once
// Start-up, the game state, the main loop and the end of a game.

#include "console/console.h"

namespace zr::game {

// Runs the program's start-up, the title screen and the main loop until Esc at the menu.
void runProgram(Console& console);

}  // namespace zr::game
