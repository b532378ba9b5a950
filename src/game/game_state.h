#pragma once
// The one record of the game's state for the whole run, the game's fixed list of horse names, and
// the context every game operation gets.

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"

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

struct GameState {
  // Players, indexed 1-4 (entry 0 unused).
  Number playerCount = 0;
  std::array<std::string, 5> playerName{};
  std::array<Number, 5> bank{};
  std::array<Number, 5> betHorse{};
  std::array<Number, 5> stake{};
  std::array<std::string, 5> betHorseName{};
  std::array<std::string, 5> choiceAnswer{};
  std::array<std::string, 5> stakeAnswer{};

  // Horses, indexed by lane 0-4; lane 5 is never written and stays 0.
  std::array<Number, 6> horsePos{};
  std::array<Number, 6> horsePrev{};
  Number winner = 0;
  Number raceOver = 0;
  std::string frameA;
  std::string frameB;
  std::string currentFrame;
  std::string previousFrame;

  // Flags and answer state.
  Number soundOn = -1;  // -1 on, 0 off
  Number skipStandings = 0;
  Number answerError = 0;
  Number answerLength = 0;
  std::string answer;

  std::string menuMark;
};

// Everything a game operation works on: the game's record and the console layer beneath it.
struct Game {
  Console& console;
  GameState state;
};

// The game-ending answer: thrown by the numeric answer check, caught by the main loop, which runs
// the end of the game there. The phase that asked is abandoned and never resumed.
struct GameEnded {};

}  // namespace zr::game
