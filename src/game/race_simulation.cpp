#include "game/race_simulation.h"

#include <cmath>
#include <cstddef>

#include "race/horse_sprites.h"
#include "race/sound_effects.h"

namespace zr::game {

namespace {

constexpr Number kFinishLine = 315;
constexpr Number kNoWinner = 6;
constexpr double kBaseAdvance = 4;
// The factor is the single-precision 4.8 (4.80000019073486328125) widened to double: the double
// 4.8 is a little smaller, and the few draws just below 5/6 would then give 3 instead of 4.
constexpr double kRandomFactor = static_cast<double>(4.8F);
constexpr double kMomentumDivisor = 2;

std::size_t laneIndex(int lane) {
  return static_cast<std::size_t>(lane);
}

// Every lane moves, lane 0 first, one random value each: d = floor(r x 4.8) + 4 + last advance / 2,
// evaluated in double and stored as a float, and so is the new position.
void moveHorses(GameState& s, const RaceRandom& random) {
  for (int lane = 0; lane <= 4; ++lane) {
    const std::size_t i = laneIndex(lane);
    const double r = random();
    const auto d = static_cast<Number>(
        std::floor(r * kRandomFactor) + kBaseAdvance +
        (static_cast<double>(s.horsePos[i]) - static_cast<double>(s.horsePrev[i])) /
            kMomentumDivisor);
    s.horsePrev[i] = s.horsePos[i];
    s.horsePos[i] = s.horsePos[i] + d;
  }
}

}  // namespace

void findWinner(GameState& s) {
  for (int lane = 0; lane <= 4; ++lane) {
    const std::size_t i = laneIndex(lane);
    // While winner is 6 the reference is lane 5, which always holds 0.
    const auto leader = static_cast<std::size_t>(toWhole(s.winner) - 1);
    if (s.horsePos[i] > kFinishLine && s.horsePos[leader] < s.horsePos[i]) {
      s.winner = static_cast<Number>(lane + 1);
      s.raceOver = 1;
    }
  }
}

void runRaceSteps(GameState& s, const RaceRandom& random, const ShowRaceStep& show) {
  s.currentFrame = s.frameA;
  for (;;) {
    s.previousFrame = s.currentFrame;
    s.winner = kNoWinner;
    findWinner(s);  // before the moves: the race is decided from the positions on screen
    moveHorses(s, random);
    if (s.raceOver == 1) {
      s.raceOver = 0;
      return;  // the last moves are not drawn
    }
    s.currentFrame = s.currentFrame == s.frameA ? s.frameB : s.frameA;
    show();
  }
}

void runRace(Game& game, const RaceRandom& random) {
  runRaceSteps(game.state, random, [&game] {
    race::drawHorses(game);
    if (game.state.soundOn == -1) race::playHoofbeats(game.console);
  });
}

void runRace(Game& game) {
  runRace(game, [&game] { return game.console.random(); });
}

}  // namespace zr::game
