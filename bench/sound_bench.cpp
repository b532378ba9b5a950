// Time to render one second of speaker sound at 48 kHz through Console::renderAudio, in buffers of
// 512 samples as an audio callback asks for them: the farewell sweep (5-tick tones one after the
// other, a new pitch every 8.6 ms), the end-of-race tune, and long tones (37 Hz has the most
// harmonics below the band limit, so it is the costliest).
//
//   cmake --preset release && cmake --build --preset release --target bench_sound_bench
//   build/release/bench_sound_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"

namespace {

constexpr int kRate = 48'000;
constexpr std::size_t kBuffer = 512;
constexpr int kRuns = 21;

// Renders one second; `topUp` queues more sound before each buffer. Returns milliseconds spent
// in renderAudio.
double renderSecond(const std::function<void(zr::Console&)>& start,
                    const std::function<void(zr::Console&)>& topUp, double& checksum) {
  zr::frontend::HeadlessHost host;
  zr::Console console(host);
  console.useAudioDevice(true);
  start(console);
  std::vector<float> out(kBuffer);
  double micros = 0;
  for (int done = 0; done < kRate; done += static_cast<int>(kBuffer)) {
    topUp(console);
    const auto begin = std::chrono::steady_clock::now();
    console.renderAudio(out.data(), kBuffer, kRate);
    const auto end = std::chrono::steady_clock::now();
    micros += std::chrono::duration<double, std::micro>(end - begin).count();
    for (const float sample : out) checksum += sample * sample;
  }
  return micros / 1000;
}

void report(const char* name, const std::function<void(zr::Console&)>& start,
            const std::function<void(zr::Console&)>& topUp) {
  std::vector<double> ms;
  double checksum = 0;
  for (int run = 0; run < kRuns; ++run) ms.push_back(renderSecond(start, topUp, checksum));
  std::sort(ms.begin(), ms.end());
  std::printf("%-36s median %7.3f ms  max %7.3f ms  (%.0fx real time; energy %.1f)\n", name,
              ms[ms.size() / 2], ms.back(), 1000 / ms[ms.size() / 2], checksum / kRuns);
}

void nothing(zr::Console&) {}

}  // namespace

int main() {
  std::printf("1 s of sound at %d Hz, buffers of %zu samples, median of %d runs\n", kRate, kBuffer,
              kRuns);

  report("farewell sweep (5-tick tones)", nothing, [f = 0](zr::Console& console) mutable {
    // 400-450, 300-350, 200-250, 100-150 Hz, 0.15 clock ticks each, over and over.
    while (console.sound().queuedNotes().size() < 33) {
      const int run = (f / 51) % 4, step = f % 51;
      console.tone(static_cast<float>(400 - 100 * run + step), 0.15F);
      ++f;
    }
  });
  report(
      "end-of-race tune",
      [](zr::Console& console) { console.playMusic("MBp10l8gp12ggl5gl10efgefgefl1g"); }, nothing);
  report(
      "long tone 37 Hz", [](zr::Console& console) { console.tone(37, 24); }, nothing);
  report(
      "long tone 500 Hz", [](zr::Console& console) { console.tone(500, 24); }, nothing);
  report(
      "long tone 4000 Hz", [](zr::Console& console) { console.tone(4000, 24); }, nothing);
  report("silence", nothing, nothing);
  return 0;
}
