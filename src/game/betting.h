#pragma once
// The betting round: the players' money, the list of horses, every player's horse and stake, the
// deduction of the stakes and the key that starts the race.

#include "game/game_state.h"

namespace zr::game {

// Plays one round on the 80-column text screen: money line, horse list, every player's horse, then
// every player's stake (refused answers beeped, wiped and asked again on the same row), the stakes
// taken from the banks, the start message and a key. A 0 typed at a question ends the game from
// inside the answer check (GameEnded) with every bank as it was when the round began.
void runBettingRound(Game& game);

}  // namespace zr::game
