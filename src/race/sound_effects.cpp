/*
 * Turns game events into sound by handing the console a fixed run of tones or one music string, in
 * playing order, with no state kept between calls.
 */
#include "race/sound_effects.h"

namespace zr::race {

namespace {
constexpr const char* kEndOfRaceTune = "p10l8gp12ggl5gl10efgefgefl1g";
constexpr const char* kAllBrokeTune = "l8ggeagp16l4el8fdl2c";
}  // namespace

void playHoofbeats(Console& console) {
  console.tone(500, 0.5F);
  console.tone(200, 0.5F);
}

void playEndOfRaceTune(Console& console) {
  console.playMusic(kEndOfRaceTune);
}

void playFarewellTones(Console& console) {
  for (int start = 400; start >= 100; start -= 100) {
    for (int f = start; f <= start + 50; ++f) console.tone(static_cast<Number>(f), 0.15F);
  }
  console.tone(37, 24);
}

void playAllBrokeTune(Console& console) {
  console.playMusic(kAllBrokeTune);
}

void playCashRise(Console& console) {
  for (int f = 200; f <= 400; f += 20) console.tone(static_cast<Number>(f), 0.1F);
}

void playCashFall(Console& console) {
  // These 21 tones come to about 14.7 ticks of sound, against 1.1 ticks for the rise.
  for (int f = 400; f >= 200; f -= 10) console.tone(static_cast<Number>(f), 0.7F);
}

}  // namespace zr::race
