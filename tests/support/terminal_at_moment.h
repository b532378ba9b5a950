#pragma once
// The terminal sent SIGTERM at a moment of the game.

#include <ostream>

#include "frontend/terminal/terminal_front_end.h"
#include "support/game_moments.h"

namespace zr::testing {

// Plays the game in the terminal of standard input and output from just before the moment and
// sends the process SIGTERM once the game is there. Returns the terminal's exit status. The caller
// blocks the terminal's signals (blockTerminalSignals) before it starts any thread of its own.
int terminateTerminalAt(Moment moment, const frontend::terminal::TerminalOptions& options,
                        Ending& ending, std::ostream& errors);
void blockTerminalSignals();

}  // namespace zr::testing
