// Text console figures: the time to print a full 80x25 screen (headless), and the processor time
// the program uses while it polls readKey in real time with no key pressed.
//
//   bench_text_console_bench [poll seconds, default 10]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/pacing.h"
#include "frontend/common/real_clock.h"
#include "frontend/headless/headless_host.h"

namespace {

using zr::Console;
using zr::Micros;

// A host on the real clock that shows nothing.
class RealHost : public zr::Host {
 public:
  Micros now() override { return clock_.now(); }
  Micros timeOfDay() override { return clock_.timeOfDay(); }
  void sleepUntil(Micros deadline) override { clock_.sleepUntil(deadline); }
  void wake() override { clock_.wake(); }
  void present(const zr::ScreenState&) override {}

 private:
  zr::frontend::RealClock clock_;
};

double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Print timings: a screen written row by row at fixed places, and one written as a stream of lines
// that scrolls at every line.
void benchPrinting() {
  zr::frontend::HeadlessHost host;
  Console console(host);
  host.attach(console);
  console.setTextMode();
  console.setWidth(80);
  std::string line;
  for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>('!' + i));

  constexpr int kScreens = 20'000;
  double start = wallSeconds();
  for (int s = 0; s < kScreens; ++s) {
    console.clearScreen();
    for (int row = 1; row <= 25; ++row) {
      console.locate(row, 1);
      console.printText(line);
    }
  }
  const double placed = (wallSeconds() - start) / kScreens;

  start = wallSeconds();
  for (int s = 0; s < kScreens; ++s) {
    for (int row = 1; row <= 25; ++row) {
      console.printText(line.substr(0, 79));
      console.newLine();
    }
  }
  const double scrolled = (wallSeconds() - start) / kScreens;

  start = wallSeconds();
  for (int s = 0; s < kScreens; ++s) {
    for (int c = 0; c < 80 * 25; ++c) console.printText(line.substr(c % 80, 1));
  }
  const double single = (wallSeconds() - start) / kScreens;

  std::printf("full 80x25 screen, 25 lines at fixed rows:          %8.2f us\n", placed * 1e6);
  std::printf("full 80x25 screen, 25 lines ended with newLine:     %8.2f us (scrolls each line)\n",
              scrolled * 1e6);
  std::printf("full 80x25 screen, 2000 one-character print items:  %8.2f us\n", single * 1e6);
}

void benchPolling(double seconds) {
  RealHost host;
  Console console(host);
  console.setTextMode();
  const double wallStart = wallSeconds();
  const double cpuStart = processSeconds();
  long polls = 0;
  while (wallSeconds() - wallStart < seconds) {
    if (!console.readKey().empty()) std::printf("unexpected key\n");
    ++polls;
  }
  const double wall = wallSeconds() - wallStart;
  const double cpu = processSeconds() - cpuStart;
  std::printf("readKey polling, no key, %.1f s real time: %ld polls (%.0f per second)\n", wall,
              polls, polls / wall);
  std::printf("processor time while polling: %.3f s = %.2f %% of one core (goal: under 2 %%)\n",
              cpu, 100.0 * cpu / wall);
}

// For comparison: the same pauses slept on the real clock directly, without the console. Each
// wake-up costs the process some processor time of its own; this is the floor under the polling
// figure.
void benchBareSleeps(double seconds) {
  zr::frontend::RealClock clock;
  const double wallStart = wallSeconds();
  const double cpuStart = processSeconds();
  long sleeps = 0;
  while (wallSeconds() - wallStart < seconds) {
    clock.sleepUntil(clock.now() + zr::pacing::kEmptyPollPause);
    ++sleeps;
  }
  const double wall = wallSeconds() - wallStart;
  const double cpu = processSeconds() - cpuStart;
  std::printf("bare sleeps of the same pause, %.1f s: %ld sleeps, %.2f %% of one core\n", wall,
              sleeps, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  benchPrinting();
  benchPolling(seconds);
  benchBareSleeps(seconds / 2);
  return 0;
}
