#include "checked_console.h"

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_checks.h"

namespace zr::fuzz {

// Not instrumented for coverage: its loops over the picture say nothing about the code under test,
// and their comparisons would cost most of a run.
__attribute__((no_sanitize("coverage"))) void checkPicture(const ScreenState& screen) {
  const bool text = screen.mode == ScreenMode::text;
  check(text ? screen.width == 40 || screen.width == 80 : screen.width == 40,
        "the width is the mode's", [&] { return std::to_string(screen.width); });
  check(screen.cursorRow >= 1 && screen.cursorRow <= kRows && screen.cursorColumn >= 1 &&
            screen.cursorColumn <= screen.width,
        "the cursor is on the screen", [&] {
          return "row " + std::to_string(screen.cursorRow) + ", column " +
                 std::to_string(screen.cursorColumn);
        });
  check(text || !screen.cursorVisible, "no text cursor shows on the graphics screen");
  check(screen.border >= 0 && screen.border <= 15 && screen.background >= 0 &&
            screen.background <= 15 && (screen.palette == 0 || screen.palette == 1),
        "border, background and palette are in their ranges");
  static_assert(kPixelWidth * kPixelHeight % 8 == 0);
  // Eight pixels at a time: colours 0-3 leave the top six bits of every byte clear, and a text
  // screen has no pixels at all. Only a broken picture is searched pixel by pixel.
  const std::uint64_t forbidden = text ? ~std::uint64_t{0} : 0xFCFC'FCFC'FCFC'FCFCull;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < screen.pixels.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, screen.pixels.data() + i, sizeof eight);
    seen |= eight & forbidden;
  }
  if (seen != 0) {
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
      check(screen.pixels[i] <= (text ? 0 : 3), "pixels are colours 0-3, and none on a text screen",
            [&] {
              return "pixel (" + std::to_string(i % kPixelWidth) + ", " +
                     std::to_string(i / kPixelWidth) + ") is " + std::to_string(screen.pixels[i]);
            });
    }
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = screen.width + 1; column <= kMaxColumns; ++column) {
      check(screen.cell(row, column) == Cell{}, "cells past the width stay blank",
            [&] { return "row " + std::to_string(row) + ", column " + std::to_string(column); });
    }
  }
}

void CheckingHost::driveAudio(Console& console, int sampleRate) {
  device_ = &console;
  sampleRate_ = sampleRate;
  console.useAudioDevice(sampleRate > 0);
}

void CheckingHost::sleepUntil(Micros deadline) {
  if (beforeSleep) beforeSleep();
  checkSound();
  const Micros before = now();
  HeadlessHost::sleepUntil(deadline);  // may throw ProgramExit past the time limit
  check(now() >= before, "virtual time never goes backwards",
        [&] { return std::to_string(before) + " us, then " + std::to_string(now()) + " us"; });
  if (sampleRate_ > 0) render(before, now());
  checkSound();
}

void CheckingHost::present(const ScreenState& screen) {
  // Checked only: the targets read the console's own screen, and keeping a copy of every picture
  // would cost most of a run.
  checkPicture(screen);
}

void CheckingHost::checkSound() {
  if (console_ == nullptr) return;
  const std::size_t queued = console_->sound().queuedNotes().size();
  check(queued <= sound::kQueueCapacity + 1, "at most 32 notes wait behind the playing one",
        [&] { return std::to_string(queued) + " notes queued"; });
  const std::int64_t tick = console_->sound().playerTick();
  check(tick >= lastPlayerTick_, "the note player's time never goes backwards", [&] {
    return "tick " + std::to_string(lastPlayerTick_) + ", then " + std::to_string(tick);
  });
  lastPlayerTick_ = tick;
}

// Not instrumented for coverage either: the loop over the samples is the device's, not the code's.
__attribute__((no_sanitize("coverage"))) void CheckingHost::render(Micros from, Micros to) {
  // The samples whose moments fall in [from, to), as a device running at the rate would ask.
  const auto sampleAt = [&](Micros t) { return t * sampleRate_ / 1'000'000; };
  std::int64_t frames = sampleAt(to) - sampleAt(from);
  constexpr std::int64_t kChunk = 1024;
  samples_.resize(kChunk);
  while (frames > 0) {
    const std::int64_t count = std::min(frames, kChunk);
    device_->renderAudio(samples_.data(), static_cast<std::size_t>(count), sampleRate_);
    for (std::int64_t i = 0; i < count; ++i) {
      const float s = samples_[static_cast<std::size_t>(i)];
      check(std::isfinite(s) && std::fabs(s) <= 1.0F, "samples are finite and within full scale",
            [&] { return std::to_string(s); });
    }
    frames -= count;
  }
}

}  // namespace zr::fuzz
