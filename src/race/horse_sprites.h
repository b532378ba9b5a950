#pragma once
// The horses on the race screen: every horse erased where it was drawn last, then every horse drawn
// at its new position, then the 0.4-second hold that paces the race.

#include "game/game_state.h"

namespace zr::race {

// Erase pass over lanes 0-5 (plot at horsePrev in colour 0, then "c0" + previousFrame), draw pass
// over lanes 0-5 (plot at horsePos in colour 1, then "c2" + currentFrame), then a wait of 0.4 s on
// the clock. Lane 5 holds 0 in both tables and is drawn below the screen, where nothing shows.
void drawHorses(game::Game& game);

}  // namespace zr::race
