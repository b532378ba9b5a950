// Terminal display figures: the bytes the writer sends for each step of a real race (the horses
// erased and drawn again) in each kind of cell, for a full redraw, and the time to make a terminal
// frame from the screen and diff it with the last one sent.
//
//   cmake --preset release && cmake --build --preset release -j4 --target bench_terminal_screen
//   build/release/bench_terminal_screen

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/graphics.h"
#include "frontend/headless/headless_host.h"
#include "frontend/terminal/screen_view.h"
#include "frontend/terminal/terminal_frame.h"
#include "frontend/terminal/terminal_writer.h"
#include "game/main_loop.h"
#include "game/race_simulation.h"
#include "race/track_screen.h"

namespace {

using namespace zr;
using namespace zr::frontend::terminal;

// Keeps every different picture of the graphics screen the program shows.
class RecordingHost : public frontend::HeadlessHost {
 public:
  // Compares with the last kept picture only, so a picture that comes back after a different one
  // is kept again. Only the pixels count: a change elsewhere in the screen state adds no shot.
  void present(const ScreenState& screen) override {
    if (screen.mode != ScreenMode::graphics) return;
    if (!shots.empty() && shots.back().pixels == screen.pixels) return;
    shots.push_back(screen);
  }
  std::vector<ScreenState> shots;
};

// Runs one race with no terminal and returns its pictures in order, with the finished track at
// index 0.
std::vector<ScreenState> raceSteps() {
  RecordingHost host;
  Console console(host);
  host.attach(console);
  game::Game game{console, {}};
  game::startUp(game);
  game.state.soundOn = 0;
  race::drawRaceTrack(game);
  // Copied from the console itself, so the track is right whatever the host recorded while it was
  // being drawn.
  const ScreenState track = console.screen();
  // Drops what was recorded during start-up and while the track was drawn. With the track put back
  // as the first shot, presenting it again unchanged adds nothing.
  host.shots.clear();
  host.shots.push_back(track);
  // A fixed seed gives the same race on every run, so byte counts can be compared between runs.
  unsigned seed = 7;
  game::runRace(game, [&] {
    seed = seed * 1103515245 + 12345;
    // Gives 0.000 to 0.999 in thousandths. From seed 7 the first new seed is 3429651764; shifted
    // right by 8 it is 13397077, and its last three digits give 0.077.
    return static_cast<double>((seed >> 8) % 1000) / 1000.0;
  });
  return host.shots;
}

const char* depthName(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::trueColour:
      return "24-bit";
    case ColourDepth::palette256:
      return "256";
    case ColourDepth::ansi16:
      return "16";
    case ColourDepth::linuxConsole:
      return "linux";
  }
  return "?";
}

}  // namespace

int main() {
  const std::vector<ScreenState> steps = raceSteps();
  std::printf("race: %zu pictures (the track, then one per step)\n\n", steps.size());

  std::printf("bytes per race step   %-11s  %-8s  %8s  %8s  %8s  %8s\n", "cells", "colours", "mean",
              "min", "max", "redraw");
  for (const CellKind kind : {CellKind::quadrants, CellKind::sextants, CellKind::halfBlocks}) {
    for (const TerminalSize size :
         {TerminalSize{80, 25}, TerminalSize{80, 24}, TerminalSize{160, 50}}) {
      for (const ColourDepth depth : {ColourDepth::trueColour, ColourDepth::palette256,
                                      ColourDepth::ansi16, ColourDepth::linuxConsole}) {
        // A new writer for each combination has no earlier frame to diff with, so its first update
        // is the full redraw.
        TerminalWriter writer(depth);
        std::string bytes;
        writer.update(renderTerminalFrame(viewOf(steps[0]), size, kind), true, bytes);
        const std::size_t redraw = bytes.size();
        std::size_t total = 0, least = SIZE_MAX, most = 0;
        for (std::size_t i = 1; i < steps.size(); ++i) {
          // Emptied before each step, so the size afterwards is that step's bytes alone.
          bytes.clear();
          writer.update(renderTerminalFrame(viewOf(steps[i]), size, kind), true, bytes);
          total += bytes.size();
          least = std::min(least, bytes.size());
          most = std::max(most, bytes.size());
        }
        // The mean is a whole-number division by the steps without the track, so the race must
        // give at least two pictures.
        std::printf("  %3dx%-3d             %-11s  %-8s  %8zu  %8zu  %8zu  %8zu\n", size.columns,
                    size.rows, cellKindName(kind), depthName(depth), total / (steps.size() - 1),
                    least, most, redraw);
      }
    }
  }

  // Render and diff, alternating two consecutive steps so that every round has changes to find.
  std::printf("\nrender + diff of one frame, medians\n");
  ScreenState text;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Neighbouring cells differ in both letter and second byte. Row 1, column 1 gets 'C' and 17;
      // from row 16 on, the second value wraps past 255.
      text.cell(row, column) = {static_cast<std::uint8_t>('A' + (row + column) % 26),
                                static_cast<std::uint8_t>(row * 16 + column % 16)};
    }
  }
  ScreenState textChanged = text;
  // The letters run from A to Z, so a '*' changes every one of these 40 cells.
  for (int column = 1; column <= 40; ++column) textChanged.cell(12, column).character = '*';
  struct Load {
    const char* name;
    const ScreenState* a;
    const ScreenState* b;
    TerminalSize size;
    CellKind kind = CellKind::quadrants;
  };
  // The pair is middle and middle + 1, which needs at least three pictures: 100 pictures give 50
  // and 51.
  const std::size_t middle = steps.size() / 2;
  const Load loads[] = {
      {"race step 80x25 ", &steps[middle], &steps[middle + 1], {80, 25}},
      {"race step 80x25 sextants",
       &steps[middle],
       &steps[middle + 1],
       {80, 25},
       CellKind::sextants},
      {"race step 80x25 half blocks",
       &steps[middle],
       &steps[middle + 1],
       {80, 25},
       CellKind::halfBlocks},
      {"race step 160x50", &steps[middle], &steps[middle + 1], {160, 50}},
      {"text row  80x25 ", &text, &textChanged, {80, 25}},
  };
  for (const Load& load : loads) {
    TerminalWriter writer(ColourDepth::trueColour);
    // One frame serves all rounds, filled again in place by each render.
    TerminalFrame frame;
    std::string bytes;
    constexpr int kRounds = 2000;
    std::vector<double> render, diff;
    render.reserve(kRounds);
    diff.reserve(kRounds);
    for (int round = 0; round < kRounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      // Even rounds show a and odd rounds b. Round 0 is a full redraw, but one round in 2000
      // hardly moves the median.
      renderTerminalFrame(viewOf(round % 2 == 0 ? *load.a : *load.b), load.size, frame, load.kind);
      const auto rendered = std::chrono::steady_clock::now();
      bytes.clear();
      writer.update(frame, true, bytes);
      const auto end = std::chrono::steady_clock::now();
      render.push_back(std::chrono::duration<double, std::micro>(rendered - start).count());
      diff.push_back(std::chrono::duration<double, std::micro>(end - rendered).count());
    }
    // Sorts the caller's vector in place and takes the upper middle value, index 1000 of 2000.
    const auto median = [](std::vector<double>& v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    const double r = median(render), d = median(diff);
    // The first figure is the sum of the two medians, not the median of whole rounds.
    std::printf("  %-28s %7.1f us  (render %5.1f, diff %5.1f)\n", load.name, r + d, r, d);
  }
  return 0;
}
