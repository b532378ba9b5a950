// Terminal image figures: the bytes the terminal front end sends for the race as a sixel or kitty
// image (the whole picture, then each race step's changes) at the terminal sizes people use, the
// bytes per second at the race's pace (a step every 0.4 s), and the time to make a step's bytes.
//
//   cmake --preset release && cmake --build --preset release -j4 --target bench_terminal_image
//   build/release/bench_terminal_image

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_image.h"
#include "support/one_race.h"

namespace {

using namespace zr;
using namespace zr::frontend::terminal;

constexpr double kStepsPerSecond = 1 / 0.4;  // the race holds 0.4 s after each step

struct Terminal {
  const char* name;
  ImageProtocol protocol;
  TerminalSize size;
  PixelSize cell;
  std::optional<PixelSize> largest;
};

}  // namespace

int main() {
  const std::vector<ScreenState> steps = testing::oneRaceScreens();
  std::printf("race: %zu pictures (the track, then one per step)\n\n", steps.size());
  const Terminal terminals[] = {
      {"xterm vt340 ", ImageProtocol::sixel, {80, 25}, {8, 15}, PixelSize{1000, 1000}},
      {"sixel 10x20 ", ImageProtocol::sixel, {80, 25}, {10, 20}, PixelSize{1000, 1000}},
      {"kitty 9x18  ", ImageProtocol::kitty, {80, 25}, {9, 18}, std::nullopt},
      {"kitty 10x20 ", ImageProtocol::kitty, {80, 25}, {10, 20}, std::nullopt},
      {"kitty 120x40", ImageProtocol::kitty, {120, 40}, {10, 20}, std::nullopt},
  };
  std::printf("%-13s %5s %9s %9s  %8s %8s %8s  %10s %10s\n", "terminal", "cells", "picture",
              "whole B", "step B", "min", "max", "B/s", "step us");
  for (const Terminal& t : terminals) {
    const auto geometry = imageGeometryFor(t.protocol, t.size, t.cell, t.largest);
    if (!geometry) continue;
    TerminalImage image(t.protocol);
    std::string bytes;
    image.show(viewOf(steps[0]), *geometry, true, bytes);
    const std::size_t whole = bytes.size();
    std::size_t total = 0, least = SIZE_MAX, most = 0;
    std::vector<double> times;
    for (std::size_t i = 1; i < steps.size(); ++i) {
      bytes.clear();
      const auto start = std::chrono::steady_clock::now();
      image.show(viewOf(steps[i]), *geometry, false, bytes);
      times.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
      total += bytes.size();
      least = std::min(least, bytes.size());
      most = std::max(most, bytes.size());
    }
    std::sort(times.begin(), times.end());
    const double mean = static_cast<double>(total) / static_cast<double>(steps.size() - 1);
    std::printf("%-13s %2dx%-2d %4dx%-4d %9zu  %8.0f %8zu %8zu  %10.0f %10.0f\n", t.name,
                t.size.columns, t.size.rows, geometry->picture.width, geometry->picture.height,
                whole, mean, least, most, mean * kStepsPerSecond, times[times.size() / 2]);
  }
  return 0;
}
