// How long --replay FILE --check takes for the kept recording of ten rounds, in virtual time on one
// core: the recording read, the whole game replayed and every check compared (aim: well under a
// second).
//
//   cmake --preset release && cmake --build --preset release --target bench_replay
//   taskset -c 2 build/release/bench_replay [replays, default 20] [recording]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/common/recording.h"
#include "frontend/common/replay_check.h"
#include "game/main_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void game(zr::Console& console) {
  zr::game::runProgram(console);
}

}  // namespace

int main(int argc, char** argv) {
  const int replays = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string path = argc > 2 ? argv[2] : "tests/recordings/ten-rounds.zrr";
  if (replays < 1 || argc > 3) {
    std::fprintf(stderr, "usage: bench_replay [replays] [recording]\n");
    return 2;
  }

  double slowest = 0;
  double total = 0;
  std::string line;
  for (int k = 0; k < replays; ++k) {
    const Clock::time_point start = Clock::now();
    zr::frontend::recording::ReadResult read = zr::frontend::recording::readRecordingFile(path);
    if (!read.recording) {
      std::fprintf(stderr, "bench_replay: %s: %s\n", path.c_str(), read.error.c_str());
      return 1;
    }
    std::ostringstream errors;
    const zr::frontend::ReplayOutcome outcome =
        zr::frontend::checkRecording(std::move(*read.recording), game, errors);
    const double seconds = secondsSince(start);
    if (outcome.status() != 0) {
      std::fprintf(stderr, "bench_replay: %s\n", outcome.line.c_str());
      return 1;
    }
    line = outcome.line;
    total += seconds;
    slowest = std::max(slowest, seconds);
  }
  std::printf("--replay %s --check, %d times, one thread\n", path.c_str(), replays);
  std::printf("  %.1f ms a replay on average, %.1f ms the slowest (aim: well under 1000 ms)\n",
              total / replays * 1000, slowest * 1000);
  std::printf("  %s\n", line.c_str());
  return 0;
}
