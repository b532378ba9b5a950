#pragma once
// Start-up, the main loop and the end of a game.

#include "console/console.h"
#include "game/game_state.h"

namespace zr::game {

// Runs the program on a fresh game record: start-up, the title screen, then menu, registration and
// rounds, game after game, until Esc at the menu, when it returns. ProgramExit from a wait passes
// through.
void runProgram(Console& console);
// The same on a record the caller keeps (tests look into it while and after the program runs).
void runProgram(Game& game);

// The start-up steps after the console is ready: sprite strings, sound on, menuMark, the F1/F2/F6
// bindings, the break-key trap, the random seed from the clock, empty names, horses at 10, banks
// 500.
void startUp(Game& game);

// The end of a game: the final cash screen unless skipStandings is 1 (which is then put back to 0),
// then every name cleared and every bank back to 500. The main menu follows.
void endGame(Game& game);

}  // namespace zr::game
