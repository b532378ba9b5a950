// Complete games a second on one core: the soak's scripted player plays run after run of the
// program on the headless host, in virtual time, where a wait only moves the clock on, so a game
// costs its drawing, its arithmetic and the player's checks.
//
//   cmake --preset release && cmake --build --preset release --target bench_soak
//   taskset -c 2 build/release/bench_soak [runs, default 4000] [first seed, default 1000000]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/soak.h"

namespace {

double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A whole number from the command line, or the default; anything else is a usage error.
bool readCount(int argc, char** argv, int index, long long fallback, long long& value) {
  value = fallback;
  if (argc <= index) return true;
  char* end = nullptr;
  value = std::strtoll(argv[index], &end, 10);
  return *end == '\0' && value >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 0;
  long long first = 0;
  if (argc > 3 || !readCount(argc, argv, 1, 4000, runs) ||
      !readCount(argc, argv, 2, 1'000'000, first)) {
    std::fprintf(stderr, "usage: bench_soak [runs] [first seed]  (whole numbers from 1)\n");
    return 2;
  }

  const auto wallStart = std::chrono::steady_clock::now();
  const double cpuStart = processSeconds();
  const zr::soak::SoakResult result = zr::soak::soak(static_cast<std::uint64_t>(first), runs);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = processSeconds() - cpuStart;

  const zr::soak::Tally& t = result.tally;
  std::printf("soak, seeds %lld to %lld: %lld runs of the program, one thread\n", first,
              first + runs - 1, static_cast<long long>(t.runs));
  std::printf("  %lld games, %lld races in %.2f s (%.2f s of processor time)\n",
              static_cast<long long>(t.games), static_cast<long long>(t.races), wall, cpu);
  std::printf("  %.0f games per second, %.0f races per second of wall time\n",
              static_cast<double>(t.games) / wall, static_cast<double>(t.races) / wall);
  std::printf(
      "  %.0f games per second, %.0f races per second of processor time (goal: 2000 games)\n",
      static_cast<double>(t.games) / cpu, static_cast<double>(t.races) / cpu);
  std::printf("  %.1f us per race, %.2f races per game, %.0f waits per game\n",
              1e6 * wall / static_cast<double>(t.races),
              static_cast<double>(t.races) / static_cast<double>(t.games),
              static_cast<double>(t.waits) / static_cast<double>(t.games));
  const auto share = [&](std::int64_t n) {
    return 100.0 * static_cast<double>(n) / static_cast<double>(t.games);
  };
  std::printf(
      "  endings: %lld with everyone broke (%.1f %%), %lld at a 0 during a round (%.1f %%),"
      " %lld at a 0 for the number of players (%.1f %%)\n",
      static_cast<long long>(t.byElimination), share(t.byElimination),
      static_cast<long long>(t.byZeroAtBet), share(t.byZeroAtBet),
      static_cast<long long>(t.byZeroAtCount), share(t.byZeroAtCount));
  if (t.gaveUp > 0) {
    std::printf("  (of the 0s during a round, %lld came after 25 rounds: the players gave up)\n",
                static_cast<long long>(t.gaveUp));
  }
  std::printf("  %lld games with the sound off, %lld refused answers, %.1f virtual hours played\n",
              static_cast<long long>(t.withSoundOff), static_cast<long long>(t.refusedAnswers),
              static_cast<double>(t.virtualTime) / 3.6e9);
  if (result.failed) {
    std::printf("FAULT\n%s", zr::soak::report(*result.failed).c_str());
    return 1;
  }
  return 0;
}
