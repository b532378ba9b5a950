/*
 * Derives what a CGA monitor would show from the screen state and a clock time, keeping nothing
 * between calls. The result of phaseUse feeds both the two-argument phaseAt and nextPhaseChange,
 * so phases the screen does not use affect neither the look nor the next turn.
 */
#include "frontend/common/cga_look.h"

namespace zr::frontend {

std::uint32_t graphicsColour(const ScreenState& screen, int colour) {
  colour &= 3;
  if (colour == 0) return kCgaColours[static_cast<std::size_t>(screen.background & 15)];
  // Palette 0: green 2, red 4, brown 6; palette 1: cyan 3, magenta 5, light grey 7.
  const int base = (screen.palette & 1) == 0 ? 0 : 1;
  // Colour 3 gives entry 6 in palette 0 and entry 7 in palette 1.
  return kCgaColours[static_cast<std::size_t>(2 * colour + base)];
}

int textWidth(const ScreenState& screen) {
  return screen.width == 40 ? 40 : 80;
}

bool cursorShown(const ScreenState& screen) {
  return screen.mode == ScreenMode::text && screen.cursorVisible && screen.cursorRow >= 1 &&
         screen.cursorRow <= kRows && screen.cursorColumn >= 1 &&
         screen.cursorColumn <= screen.width;
}

Phase phaseAt(Micros now) {
  // Even half-periods are on: at 300,000 the blink quotient is 1 (off) and the cursor quotient 2
  // (on).
  return Phase{(now / kBlinkHalfPeriod) % 2 == 0, (now / kCursorHalfPeriod) % 2 == 0};
}

Phase phaseAt(Micros now, PhaseUse use) {
  const Phase phase = phaseAt(now);
  return Phase{!use.blink || phase.blinkOn, !use.cursor || phase.cursorOn};
}

PhaseUse phaseUse(const ScreenState& screen) {
  PhaseUse use;
  if (screen.mode != ScreenMode::text) return use;
  use.cursor = cursorShown(screen);
  const int columns = textWidth(screen);
  // The inner break leaves only its row, so the outer condition ends the scan at the first
  // blinking cell.
  for (int row = 0; row < kRows && !use.blink; ++row) {
    for (int column = 0; column < columns; ++column) {
      if ((screen.cells[row][column].attribute & kBlinkBit) != 0) {
        use.blink = true;
        break;
      }
    }
  }
  return use;
}

std::optional<Micros> nextPhaseChange(Micros now, PhaseUse use) {
  std::optional<Micros> next;
  const auto consider = [&](Micros half) {
    // Strictly after `now`, even exactly on a turn: a cursor time of 133,505 gives 267,010.
    const Micros turn = (now / half + 1) * half;
    if (!next || turn < *next) next = turn;
  };
  if (use.blink) consider(kBlinkHalfPeriod);
  if (use.cursor) consider(kCursorHalfPeriod);
  return next;
}

}  // namespace zr::frontend
