#include "race/sound_effects.h"

namespace zr::race {

namespace {
constexpr const char* kEndOfRaceTune = "p10l8gp12ggl5gl10efgefgefl1g";
constexpr const char* kAllBrokeTune = "l8ggeagp16l4el8fdl2c";
}  // namespace

void playHoofbeats(game::Game& game) {
  game.console.tone(500, 0.5F);
  game.console.tone(200, 0.5F);
}

void playEndOfRaceTune(game::Game& game) {
  game.console.playMusic(kEndOfRaceTune);
}

void playFarewellTones(game::Game& game) {
  for (int start = 400; start >= 100; start -= 100) {
    for (int f = start; f <= start + 50; ++f) game.console.tone(static_cast<Number>(f), 0.15F);
  }
  game.console.tone(37, 24);
}

void playAllBrokeTune(game::Game& game) {
  game.console.playMusic(kAllBrokeTune);
}

void playCashRise(game::Game& game) {
  for (int f = 200; f <= 400; f += 20) game.console.tone(static_cast<Number>(f), 0.1F);
}

void playCashFall(game::Game& game) {
  for (int f = 400; f >= 200; f -= 10) game.console.tone(static_cast<Number>(f), 0.7F);
}

}  // namespace zr::race
