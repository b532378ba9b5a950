#pragma once
// Every sound effect and tune of the game, each a fixed sequence of tones or a music string. The
// rejection beep is Console::beep, called directly.
//
// None of these looks at soundOn: the caller tests soundOn == -1 where it plays the effect.

#include "game/game_state.h"

namespace zr::race {

// 500 Hz then 200 Hz, half a clock tick each; returns at once (played under the next race step).
void playHoofbeats(game::Game& game);
// The winner's tune; returns when it has played (about 5.1 s).
void playEndOfRaceTune(game::Game& game);
// Four rising runs of 51 tones (400-450, 300-350, 200-250, 100-150 Hz, 0.15 ticks each), then a low
// 37 Hz tone of 24 ticks; paced by the note queue, the end still sounding when it returns.
void playFarewellTones(game::Game& game);
// The tune of the ending when every player is broke; returns when it has played (about 3.4 s).
void playAllBrokeTune(game::Game& game);
// 200 to 400 Hz in steps of 20, 0.1 ticks each; only queued.
void playCashRise(game::Game& game);
// 400 down to 200 Hz in steps of 10, 0.7 ticks each; only queued.
void playCashFall(game::Game& game);

}  // namespace zr::race
