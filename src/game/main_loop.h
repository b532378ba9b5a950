#pragma once
// Start-up, the main loop and the end of a game.

#include <functional>

#include "console/console.h"
#include "game/game_state.h"

namespace zr::game {

// What the program's caller may hear of it: a game began (F2 at the menu), a game ended (the
// answer or the ruin that ends it, before the final cash screen). Either may be empty.
struct GameEvents {
  std::function<void()> gameStarted;
  std::function<void()> gameEnded;
};

// Runs the program on a fresh game record: start-up, the title screen, then menu, registration and
// rounds, game after game, until Esc at the menu, when it returns. ProgramExit from a wait passes
// through.
void runProgram(Console& console, const GameEvents& events = {});
// The same on a record the caller keeps (tests look into it while and after the program runs).
void runProgram(Game& game, const GameEvents& events = {});

// The start-up steps after the console is ready: sprite strings, sound on, menuMark, the F1/F2/F6
// bindings, the break-key trap, the random seed from the clock, empty names, horses at 10, banks
// 500.
void startUp(Game& game);

// The end of a game: the final cash screen unless skipStandings is 1 (which is then put back to 0),
// then every name cleared and every bank back to 500. The main menu follows.
void endGame(Game& game);

}  // namespace zr::game
