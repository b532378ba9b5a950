// The time from a close request to the program's exit, at each of the game's hard moments (a race
// under way, the winner's tune, the farewell tones holding the game on a full note queue): for the
// window closed (SDL_QUIT, which a window manager's close becomes) and for the terminal sent
// SIGTERM, each with SDL's dummy audio device and with no audio device. Every run is a process of
// its own, forked from this one, that plays the game from just before the moment and ends as the
// program's entry does; two figures a run: until the front end's run returned (the program's
// thread and the sound stopped) and until the process was gone (reaped by this one).
//
//   cmake --preset release && cmake --build --preset release -j4 --target bench_close
//   build/release/bench_close [runs per case, default 5]
//
// The window opens on the display the environment names (DISPLAY, or SDL_VIDEODRIVER), else on
// SDL's offscreen driver; the terminal runs on a pseudo-terminal of its own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_moments.h"
#include "support/pty_pair.h"
#include "support/terminal_at_moment.h"
#include "support/window_at_moment.h"

namespace {

using zr::testing::Ending;
using zr::testing::Moment;

constexpr unsigned kHangSeconds = 20;

enum class FrontEnd { window, terminal };

struct Times {
  long long requested = 0;  // steady clock, nanoseconds
  long long returned = 0;
};

struct Sample {
  bool ok = false;
  std::string failure;
  double toReturn = 0;  // milliseconds
  double toExit = 0;
};

long long nanoseconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void drain(int master) {
  char bytes[4096];
  pollfd in{master, POLLIN, 0};
  while (poll(&in, 1, -1) > 0 && read(master, bytes, sizeof bytes) > 0) {
  }
}

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The child: one run, its times on `out`, then the exit.
[[noreturn]] void runChild(FrontEnd front, Moment moment, const char* audioDriver, int out) {
  alarm(kHangSeconds);
  setenv("SDL_AUDIODRIVER", audioDriver, 1);
  std::ostringstream messages;
  Ending ending;
  int status = 0;
  int expected = 0;
  if (front == FrontEnd::window) {
    if (!environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY") &&
        !environmentSet("SDL_VIDEODRIVER")) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    status = zr::testing::closeWindowAt(moment, ending, messages);
  } else {
    zr::testing::blockTerminalSignals();
    const zr::testing::PtyPair pty(80, 25);
    if (!pty.ok()) _exit(103);
    dup2(pty.slave(), STDIN_FILENO);
    dup2(pty.slave(), STDOUT_FILENO);
    std::thread(drain, pty.master()).detach();
    status = zr::testing::terminateTerminalAt(
        moment, {.openAudio = true, .verbose = false, .cells = {}}, ending, messages);
    expected = 128 + SIGTERM;
  }
  if (!ending.requested || ending.pastTheMoment || status != expected) {
    std::fprintf(stderr, "%s%s (status %d)\n", messages.str().c_str(),
                 !ending.requested      ? "the game never got to the moment"
                 : ending.pastTheMoment ? "the game got past the moment first"
                                        : "not the status of a close",
                 status);
    std::exit(100);
  }
  const Times times{nanoseconds(ending.requestedAt), nanoseconds(ending.returnedAt)};
  if (write(out, &times, sizeof times) != sizeof times) std::exit(105);
  std::exit(status);
}

Sample measure(FrontEnd front, Moment moment, const char* audioDriver) {
  Sample sample;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    sample.failure = "no pipe";
    return sample;
  }
  std::fflush(stdout);  // nothing printed twice by the child
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    runChild(front, moment, audioDriver, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  Times times;
  std::size_t got = 0;
  for (ssize_t n = 0; got < sizeof times; got += static_cast<std::size_t>(n)) {
    n = read(pipeEnds[0], reinterpret_cast<char*>(&times) + got, sizeof times - got);
    if (n <= 0) break;
  }
  close(pipeEnds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  const long long gone = nanoseconds(std::chrono::steady_clock::now());
  if (got != sizeof times) {
    sample.failure = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGALRM
                         ? "no end within " + std::to_string(kHangSeconds) + " s"
                         : "the run failed (see above)";
    return sample;
  }
  sample.ok = true;
  sample.toReturn = static_cast<double>(times.returned - times.requested) / 1e6;
  sample.toExit = static_cast<double>(gone - times.requested) / 1e6;
  return sample;
}

std::string figures(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%7.1f (%.1f-%.1f)", values[values.size() / 2], values.front(),
                values.back());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc > 2 || (argc == 2 && (runs = std::atoi(argv[1])) < 1)) {
    std::fprintf(stderr, "usage: bench_close [runs per case, a whole number from 1]\n");
    return 2;
  }
  std::printf(
      "From the close request (window) or SIGTERM (terminal) to the exit, %d runs a case:\n", runs);
  std::printf("median (min-max) in ms; the game played from just before the moment\n\n");
  std::printf("  %-9s %-62s %-6s %-22s %s\n", "front end", "moment", "audio", "to the run's return",
              "to the process gone");
  bool failed = false;
  for (const FrontEnd front : {FrontEnd::window, FrontEnd::terminal}) {
    for (const Moment moment : zr::testing::kMoments) {
      for (const char* audio : {"dummy", "none"}) {
        std::vector<double> toReturn, toExit;
        std::string failure;
        for (int k = 0; k < runs && failure.empty(); ++k) {
          const Sample s = measure(front, moment, audio);
          if (!s.ok) failure = s.failure;
          toReturn.push_back(s.toReturn);
          toExit.push_back(s.toExit);
        }
        const std::string name(zr::testing::describe(moment));
        std::printf("  %-9s %-62s %-6s ", front == FrontEnd::window ? "window" : "terminal",
                    name.c_str(), audio);
        if (!failure.empty()) {
          std::printf("FAILED: %s\n", failure.c_str());
          failed = true;
        } else {
          std::printf("%-22s %s\n", figures(toReturn).c_str(), figures(toExit).c_str());
        }
      }
    }
  }
  return failed ? 1 : 0;
}
