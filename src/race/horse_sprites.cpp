#include "race/horse_sprites.h"

#include <cstddef>
#include <string>

namespace zr::race {

namespace {

constexpr int kLaneSpacing = 40;  // pixel rows between two lanes' reference points
constexpr int kLastLaneY = 200;   // lane 5, the always-zero entry, just below the screen
constexpr Number kHold = 0.4F;    // seconds; a float, so the wait lasts 8 clock ticks

}  // namespace

void drawHorses(game::Game& game) {
  Console& c = game.console;
  const game::GameState& s = game.state;
  // Every horse is erased before any is drawn, so an erase never wipes a pixel of a new figure.
  const std::string erase = "c0" + s.previousFrame;
  for (int y = 0; y <= kLastLaneY; y += kLaneSpacing) {
    const auto lane = static_cast<std::size_t>(y / kLaneSpacing);
    c.plot(s.horsePrev[lane], static_cast<Number>(y), 0);  // plot rounds halves to even
    c.draw(erase);
  }
  const std::string figure = "c2" + s.currentFrame;
  for (int y = 0; y <= kLastLaneY; y += kLaneSpacing) {
    const auto lane = static_cast<std::size_t>(y / kLaneSpacing);
    c.plot(s.horsePos[lane], static_cast<Number>(y), 1);  // drawn over at once by the figure
    c.draw(figure);
  }
  c.waitSeconds(kHold);
}

}  // namespace zr::race
