// The terminal front end at rest and in a race, measured on the real program in a pseudo-terminal
// of 80 x 25: the CPU time of all its threads and its resident memory over 10 s on the title screen
// and on the menu (the menu blinks), the bytes it writes meanwhile, and the bytes it writes for a
// whole race and per race step. First with no audio device opened (as over SSH), then with SDL's
// dummy audio device. A race step's bytes are what arrives in one burst.
//
//   cmake --preset release && cmake --build --preset release -j4 --target bench_terminal zembo-race
//   build/release/bench_terminal

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_program.h"
#include "support/terminal_model.h"

#ifndef ZR_PROGRAM_PATH
#error "ZR_PROGRAM_PATH: the built zembo-race, given by the build"
#endif

namespace {

using namespace std::chrono_literals;
using zr::testing::PtyProgram;
using zr::testing::TerminalModel;

constexpr auto kMeasured = 10s;
constexpr auto kSettle = 1s;  // after a screen appears, before measuring

// CPU time of each thread of the process so far, in nanoseconds (the scheduler's own count), by
// thread id.
std::map<int, long long> threadCpuNanoseconds(pid_t pid) {
  std::map<int, long long> times;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return times;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long onCpu = 0;
    if (schedstat >> onCpu) times[std::atoi(entry->d_name)] = onCpu;
  }
  closedir(dir);
  return times;
}

// The name a thread goes by: "main" for the first, "game" for the program's, else its own name
// (SDL names its threads).
std::string threadName(pid_t pid, int tid) {
  if (tid == pid) return "main";
  std::ifstream comm("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name == "zembo-race" ? "game" : name;
}

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), or -1.
long statusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      std::istringstream values(line.substr(field.size() + 1));
      long kb = -1;
      values >> kb;
      return kb;
    }
  }
  return -1;
}

class Run {
 public:
  explicit Run(const std::vector<std::string>& environment)
      : model_(80, 25), program_(ZR_PROGRAM_PATH, {"--terminal"}, environment, 80, 25) {}

  bool ok() const { return program_.ok(); }

  bool waitForText(const std::string& text) {
    return program_.readUntil(
        [&] {
          for (int row = 0; row < 25; ++row) {
            if (model_.rowText(row).find(text) != std::string::npos) return true;
          }
          return false;
        },
        30s, [&](std::string_view bytes) { feed(bytes); });
  }
  // Reads what comes for this long.
  void readFor(std::chrono::milliseconds time) {
    program_.readUntil([] { return false; }, time, [&](std::string_view bytes) { feed(bytes); });
  }
  void type(const std::string& bytes) { program_.type(bytes); }

  // Idle figures over kMeasured on the screen shown now.
  void measureIdle(const char* screen) {
    readFor(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle));
    const pid_t pid = program_.pid();
    const auto before = threadCpuNanoseconds(pid);
    const std::size_t bytesBefore = bytes_;
    const auto start = std::chrono::steady_clock::now();
    readFor(std::chrono::duration_cast<std::chrono::milliseconds>(kMeasured));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto after = threadCpuNanoseconds(pid);
    const auto percent = [&](long long nanoseconds) {
      return 100.0 * static_cast<double>(nanoseconds) / (seconds * 1e9);
    };
    long long total = 0;
    std::string threads;
    for (const auto& [tid, time] : after) {
      const auto was = before.find(tid);
      const long long used = time - (was != before.end() ? was->second : 0);
      total += used;
      char part[64];
      std::snprintf(part, sizeof part, "%s%s %.2f", threads.empty() ? "" : ", ",
                    threadName(pid, tid).c_str(), percent(used));
      threads += part;
    }
    std::printf(
        "  %-6s  CPU %5.2f %% of a core (%s)   RSS %5.1f MB (peak %5.1f MB)   %4.0f "
        "bytes/s written\n",
        screen, percent(total), threads.c_str(),
        static_cast<double>(statusKb(pid, "VmRSS")) / 1024.0,
        static_cast<double>(statusKb(pid, "VmHWM")) / 1024.0,
        static_cast<double>(bytes_ - bytesBefore) / seconds);
  }

  // From now on the output is grouped into bursts: what arrives with less than 50 ms between reads.
  // Each race step is one burst, 0.4 s after the last.
  void startBursts() {
    bursts_.clear();
    lastRead_.reset();
    countBursts_ = true;
  }
  void reportRaceSteps() {
    countBursts_ = false;
    // The last burst draws the winner's screen; the one before it the track as the race ended.
    if (bursts_.size() < 4) {
      std::printf("  race    too few bursts to count steps\n");
      return;
    }
    std::vector<std::size_t> steps(bursts_.begin(), bursts_.end() - 1);
    std::size_t total = 0;
    for (const std::size_t b : steps) total += b;
    std::sort(steps.begin(), steps.end());
    std::printf(
        "  race    %zu steps written, bytes per step: median %zu, mean %zu, min %zu, max "
        "%zu; the winner's screen %zu\n",
        steps.size(), steps[steps.size() / 2], total / steps.size(), steps.front(), steps.back(),
        bursts_.back());
  }
  pid_t pid() const { return program_.pid(); }
  std::optional<int> end() {
    kill(program_.pid(), SIGTERM);
    return program_.waitForExit(10s, [&](std::string_view bytes) { feed(bytes); });
  }

 private:
  void feed(std::string_view bytes) {
    bytes_ += bytes.size();
    model_.feed(bytes);
    if (!countBursts_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!lastRead_ || now - *lastRead_ > 50ms) bursts_.push_back(0);
    bursts_.back() += bytes.size();
    lastRead_ = now;
  }

  TerminalModel model_;
  PtyProgram program_;
  std::size_t bytes_ = 0;
  bool countBursts_ = false;
  std::vector<std::size_t> bursts_;
  std::optional<std::chrono::steady_clock::time_point> lastRead_;
};

const std::string ESC = "\x1b";

void measure(const char* title, const std::vector<std::string>& environment, bool race) {
  std::printf("%s\n", title);
  Run run(environment);
  if (!run.ok() || !run.waitForText("Premi un tasto per iniziare.")) {
    std::printf("  the program did not start\n");
    return;
  }
  run.measureIdle("title");
  run.type("x");
  if (!run.waitForText("Premi:")) return;
  run.measureIdle("menu");
  if (race) {
    run.type("s");
    run.waitForText("Suono   > disattivo.");
    run.type(ESC + "OQ");
    run.waitForText("Quanti giocatori");
    run.type("1\r");
    run.waitForText("COME TI CHIAMI");
    run.type("Anna\r");
    run.waitForText("su che cavallo punti");
    run.type("3\r");
    run.waitForText("quanto punti su");
    run.type("100\r");
    run.waitForText("linea di partenza");
    run.readFor(200ms);
    run.type("x");
    run.waitForText("V i a");
    run.startBursts();
    run.waitForText("H a   v i n t o");
    run.reportRaceSteps();
  }
  run.end();
}

}  // namespace

int main() {
  std::printf("terminal front end, real program in an 80x25 pseudo-terminal, %lld s a screen\n\n",
              static_cast<long long>(kMeasured.count()));
  const std::vector<std::string> base = {"TERM=xterm-256color", "PATH=/usr/bin:/bin", "HOME=/tmp"};
  std::vector<std::string> overSsh = base;
  overSsh.push_back("SSH_CONNECTION=10.0.0.1 50000 10.0.0.2 22");
  measure("no audio device opened (SSH_CONNECTION set)", overSsh, true);
  std::vector<std::string> dummyAudio = base;
  dummyAudio.push_back("SDL_AUDIODRIVER=dummy");
  std::printf("\n");
  measure("SDL's dummy audio device (SDL_AUDIODRIVER=dummy)", dummyAudio, false);
  std::printf(
      "\nbytes per race step by size and colours, from the shown screens: "
      "build/release/bench_terminal_screen\n");
  return 0;
}
