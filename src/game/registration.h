#pragma once
// Player registration: how many players, then every player's name.

#include "game/game_state.h"

namespace zr::game {

// Asks for the number of players (1-4) until it is accepted, then each player's name (1-8
// characters) on rows 12-15. A count answered with 0 ends the game from inside the check
// (GameEnded), with skipStandings at 1 so that no cash screen follows.
void registerPlayers(Game& game);

}  // namespace zr::game
