// Whole games played by a scripted player with answers of every kind: nothing breaks, the money
// adds up, every game comes back to the menu. A failure names the seed; ZR_SOAK_SEED=<seed> replays
// that one run alone. ZR_SOAK_RUNS=<count> plays that many runs instead (from seed 1, or from the
// replayed seed on): the suite's few seconds become a longer soak, under the sanitizers too.
#include "support/soak.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zr::soak {
namespace {

constexpr std::int64_t kRuns = 80;  // a few seconds, under the sanitizers too

TEST(Soak, GamesWithRandomAnswersKeepEveryRuleAndComeBackToTheMenu) {
  const std::optional<std::uint64_t> replay = replaySeed();
  const std::int64_t runs = runsAsked().value_or(replay ? 1 : kRuns);
  const SoakResult result = soak(replay.value_or(1), runs);
  if (result.failed) FAIL() << report(*result.failed);
  const Tally& t = result.tally;
  EXPECT_EQ(t.runs, runs);
  EXPECT_EQ(t.games, t.byElimination + t.byZeroAtBet + t.byZeroAtCount);
  if (runs >= kRuns) {
    // The mix the soak is meant to have: most games end with everyone broke, some at a 0.
    EXPECT_GT(t.byElimination, t.games / 2);
    EXPECT_GT(t.byZeroAtBet, 0);
    EXPECT_GT(t.byZeroAtCount, 0);
  }
  std::cout << t.runs << " runs, " << t.games << " games (" << t.byElimination
            << " ended with everyone broke, " << t.byZeroAtBet << " at a 0 during a round, "
            << t.byZeroAtCount << " at a 0 for the number of players), " << t.races << " races, "
            << t.refusedAnswers << " refused answers, " << t.withSoundOff
            << " games with the sound off\n";
}

}  // namespace
}  // namespace zr::soak
