#pragma once
// The race: step after step every horse advances by half its last advance plus 4 plus a random 0 to
// 4, until a horse has passed the finish line; the winner is the one furthest past it.

#include <functional>

#include "game/game_state.h"

namespace zr::game {

// Where the race draws its random values from: one value r, 0 <= r < 1, per horse and step.
using RaceRandom = std::function<double()>;

// Runs the race on the drawn track screen and returns with winner set (1-5) and raceOver back at 0.
// Every drawn step is followed by drawHorses (0.4 s) and, with sound on, the hoofbeats; the step
// that decides the race moves the horses once more, undrawn and silent.
void runRace(Game& game);
// The same with the random values taken from `random` instead of the console's generator.
void runRace(Game& game, const RaceRandom& random);

// What follows every drawn step: in a game, the horses drawn and the hoofbeats.
using ShowRaceStep = std::function<void()>;
// The race's course alone: the steps of runRace with `show` in place of the drawing and the sound.
void runRaceSteps(GameState& s, const RaceRandom& random, const ShowRaceStep& show);

// The finish test of one step: the lane past the line (position > 315) with the greatest position,
// the lowest lane among equals; winner 6 and raceOver untouched while no lane is past.
void findWinner(GameState& s);

}  // namespace zr::game
