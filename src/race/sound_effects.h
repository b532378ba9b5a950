#pragma once
// Every sound effect and tune of the game, each a fixed sequence of tones or a music string. The
// rejection beep is Console::beep, called directly.
//
// None of these looks at soundOn: the caller tests soundOn == -1 where it plays the effect.

#include "console/console.h"

namespace zr::race {

// 500 Hz then 200 Hz, half a clock tick each; returns at once (played under the next race step).
void playHoofbeats(Console& console);
// The winner's tune; returns when it has played (about 5.1 s).
void playEndOfRaceTune(Console& console);
// Four rising runs of 51 tones (400-450, 300-350, 200-250, 100-150 Hz, 0.15 ticks each), then a low
// 37 Hz tone of 24 ticks; paced by the note queue, the end still sounding when it returns.
void playFarewellTones(Console& console);
// The tune of the ending when every player is broke; returns when it has played (about 3.4 s).
void playAllBrokeTune(Console& console);
// 200 to 400 Hz in steps of 20, 0.1 ticks each; only queued.
void playCashRise(Console& console);
// 400 down to 200 Hz in steps of 10, 0.7 ticks each; only queued.
void playCashFall(Console& console);

}  // namespace zr::race
