// Time to erase and redraw the twelve horse figures of one race step: six lanes erased (plot in
// colour 0, "c0" and the previous figure), then six drawn (plot in colour 1, "c2" and the current
// figure), the two passes the race makes before each of its 0.4-second holds.
//
//   cmake --preset release && cmake --build --preset release --target bench_graphics_bench
//   build/release/bench_graphics_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"

namespace {

constexpr const char* kFrameA = "dr3dl3bdl2ud3bdrdbu5bl2l2drl3dbdld2bu5ld";
constexpr const char* kFrameB = "dr3dl5ud3bdbrdbllbu5l2drl3blbul2bd2br2dbdbldbrl";
constexpr int kSteps = 20'000;
constexpr int kRaces = kSteps / 40;  // a race of about 40 steps crosses the screen

}  // namespace

int main() {
  zr::frontend::HeadlessHost host;
  zr::Console console(host);
  console.setGraphicsMode();
  console.setColor(10, 0);
  const std::string eraseA = std::string("c0") + kFrameA;
  const std::string eraseB = std::string("c0") + kFrameB;
  const std::string drawA = std::string("c2") + kFrameA;
  const std::string drawB = std::string("c2") + kFrameB;

  float position[6] = {};
  float previous[6] = {};
  std::vector<double> micros;
  micros.reserve(kSteps);
  int checksum = 0;
  for (int race = 0; race < kRaces; ++race) {
    for (int lane = 0; lane < 5; ++lane) previous[lane] = position[lane] = 10;
    for (int step = 0; step < kSteps / kRaces; ++step) {
      const bool currentA = step % 2 == 0;
      const auto start = std::chrono::steady_clock::now();
      for (int y = 0; y <= 200; y += 40) {
        console.plot(previous[y / 40], static_cast<float>(y), 0);
        console.draw(currentA ? eraseB : eraseA);
      }
      for (int y = 0; y <= 200; y += 40) {
        console.plot(position[y / 40], static_cast<float>(y), 1);
        console.draw(currentA ? drawA : drawB);
      }
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      checksum += console.screen().pixel(static_cast<int>(position[0]) % 320, 1);
      for (int lane = 0; lane < 5; ++lane) {
        previous[lane] = position[lane];
        position[lane] += 4.5f + static_cast<float>((lane * 7 + step) % 5) * 1.25f;
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (const double m : micros) total += m;
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * (micros.size() - 1))];
  };
  std::printf("graphics: erase + redraw of the 12 horse figures of one race step (%d steps)\n",
              kSteps);
  std::printf(
      "  mean %.2f us  median %.2f us  p99 %.2f us  max %.2f us  (%.4f%% of the 0.4 s hold)\n",
      total / static_cast<double>(micros.size()), at(0.5), at(0.99), micros.back(),
      at(0.5) / 4000.0);
  std::printf("  checksum %d\n", checksum);
  return 0;
}
