#pragma once
// The race track screen: lanes, distance lines and their scale, the double finish line with the
// finish sign, the horses on the start line and the countdown.

#include "game/game_state.h"

namespace zr::race {

// Switches to the graphics screen, draws the track, shows the horses at horsePos with frameA (0.4
// s) and counts down: "Pronti ..." for 3 s, "Via !!!!!!" for 1 s, then wipes the message and draws
// the tops of the three distance lines it covered again. currentFrame is frameA afterwards.
void drawRaceTrack(game::Game& game);

}  // namespace zr::race
