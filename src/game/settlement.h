#pragma once
// After the race: the winner announced on a 40-column screen, the backers paid six times their
// stake, the horses back on the start line, every broke player sent home, and the ending when
// nobody is left.

#include "game/game_state.h"

namespace zr::game {

// Plays the end-of-race tune (sound on), announces the winner, pays out, waits 2.5 s, puts the
// horses back at 10, eliminates every player at exactly 0 $ in player order, then sets 80 columns.
// When the last player is eliminated it does not return: the game ends (GameEnded) with
// skipStandings 1.
void settleRound(Game& game);

// Player `player`, whose bank is 0: the farewell message on rows 15-18, the farewell tones (sound
// on), the players behind moved down, 5 s, one player less. With nobody left, the all-broke ending
// and the end of the game (GameEnded, skipStandings 1).
void eliminatePlayer(Game& game, int player);

}  // namespace zr::game
