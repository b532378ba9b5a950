#pragma once
// The window closed from outside at a moment of the game.

#include <ostream>

#include "support/game_moments.h"

namespace zr::testing {

// Opens the window on the drivers the environment names, plays the game from just before the
// moment and closes the window (SDL_QUIT, which a window manager's close becomes) once the game is
// there. Returns the window's exit status, or -1 when it could not open (the reason on `errors`).
int closeWindowAt(Moment moment, Ending& ending, std::ostream& errors);

}  // namespace zr::testing
