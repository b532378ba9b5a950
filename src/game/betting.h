#pragma once
// The betting round: the players' money, the list of horses, every player's horse and stake, the
// deduction of the stakes and the key that starts the race.

#include <array>
#include <string_view>

#include "game/game_state.h"

namespace zr::game {

// The game's fixed list, read by horse number: entries 1-5 are the horses' names, each exactly 14
// characters with its blank padding; entries 6-11 are the six letters of the finish sign, in the
// order the track screen writes them. Entry 0 is unused, as in the players' tables.
inline constexpr std::array<std::string_view, 12> horseNames = {
    "",
    "Furia d' oro  ",
    "Turbine       ",
    "Catorcione    ",
    "Speedy Gonzale",
    "Turbo Diesel  ",
    "A",
    "R",
    "R",
    "I",
    "V",
    "O",
};
inline constexpr int kHorseCount = 5;
inline constexpr int kFinishSignFirst = 6;  // entry of the first letter of the finish sign

// Plays one round on the 80-column text screen: money line, horse list, every player's horse, then
// every player's stake (refused answers beeped, wiped and asked again on the same row), the stakes
// taken from the banks, the start message and a key. A 0 typed at a question ends the game from
// inside the answer check (GameEnded) with every bank as it was when the round began.
void runBettingRound(Game& game);

}  // namespace zr::game
