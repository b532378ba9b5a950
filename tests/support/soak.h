#pragma once
// The soak: whole runs of the program on the headless host, played by a scripted player who looks
// at each screen the program waits on and answers it with keys of every kind (good horses and
// stakes, refused answers, edited lines, now and then a 0, Esc at the end), mostly staking big so
// that most games end with the last player sent home. At every wait it checks what must always
// hold: banks whole and never negative, playerCount and the names in step, at most 32 notes
// waiting, the screens in their order (every game back at the menu), the money of every round
// (stakes taken, six times the stake paid to the winner's backers, broke players gone).
//
// Everything the player does comes from one seed, and so does the time of day the program starts
// at (its races): a run is replayed exactly from its seed. Used by tests/game/soak_test.cpp and
// bench/soak.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "console/host.h"
#include "console/screen_state.h"

namespace zr::soak {

struct Tally {
  std::int64_t runs = 0;   // runs of the program, each ended by Esc at the menu
  std::int64_t games = 0;  // games played to their end and back at the menu
  std::int64_t races = 0;
  std::int64_t byElimination = 0;  // the last player sent home
  std::int64_t byZeroAtBet = 0;    // a 0 at a horse or stake question
  std::int64_t byZeroAtCount = 0;  // a 0 for the number of players
  std::int64_t withSoundOff = 0;   // games begun with the sound switched off at the menu
  std::int64_t gaveUp = 0;         // of the games ended at a 0 in a round: after 25 rounds
  std::int64_t refusedAnswers = 0;
  std::int64_t waits = 0;  // sleeps of the program on the host
  Micros virtualTime = 0;

  Tally& operator+=(const Tally& other);
};

struct RunResult {
  std::uint64_t seed = 0;
  std::string fault;  // empty when every check held
  Tally tally;
  std::string recentEvents;  // the last screens seen and keys pressed, one a line
  ScreenState screen;        // the screen when the run ended or the fault was found
};

// One run of the program: the title, then one to four games in a row, then Esc at the menu.
RunResult playRun(std::uint64_t seed);

// A run's fault for a failure message: the seed and how to replay it, the last screens and keys,
// the screen it stopped on.
std::string report(const RunResult& run);

// Runs seeds first, first + 1, ... until `runs` runs have been played or one finds a fault, which
// is then the result's run.
struct SoakResult {
  Tally tally;
  std::optional<RunResult> failed;
};
SoakResult soak(std::uint64_t first, std::int64_t runs);

// The seed in ZR_SOAK_SEED, when it is set: the one run to replay.
std::optional<std::uint64_t> replaySeed();

// The number of runs in ZR_SOAK_RUNS (a whole number from 1), when it is set: a longer soak than
// the suite's, or several runs from the replayed seed on.
std::optional<std::int64_t> runsAsked();

}  // namespace zr::soak
