#pragma once
// How a CGA monitor shows the console's screen, for every front end: the 16 colours, the graphics
// palettes, and the blink and cursor phases.

#include <array>
#include <cstdint>
#include <optional>

#include "console/host.h"
#include "console/screen_state.h"

namespace zr::frontend {

// The 16 CGA colours as 0xRRGGBB. Colour 6 is brown (the monitor halves its green), 8 dark grey.
inline constexpr std::array<std::uint32_t, 16> kCgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline constexpr std::uint8_t kBlinkBit = 0x80;  // of a cell's attribute

inline int foregroundOf(std::uint8_t attribute) {
  return attribute & 0x0F;
}
inline int backgroundOf(std::uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}

// The colour a graphics pixel of colour 0-3 shows: 0 the background, 1-3 the palette (0: green,
// red, brown; 1: cyan, magenta, light grey), always the normal, not the intense, versions.
std::uint32_t graphicsColour(const ScreenState& screen, int colour);

// The number of text columns shown (40 or 80).
int textWidth(const ScreenState& screen);

// True when the text cursor is to be drawn: a text screen, a line being typed, a cell on screen.
bool cursorShown(const ScreenState& screen);

// ---- Blink and cursor ----
// The CGA derives both from its vertical retrace (59.92 Hz): blinking characters change every 16
// frames (1.87 Hz, half on, half off), the cursor every 8 frames.
inline constexpr Micros kCursorHalfPeriod = 133'505;               // 8 frames
inline constexpr Micros kBlinkHalfPeriod = 2 * kCursorHalfPeriod;  // 16 frames

struct Phase {
  bool blinkOn = true;   // blinking glyphs shown
  bool cursorOn = true;  // cursor underline shown

  friend bool operator==(const Phase&, const Phase&) = default;
};

// The phases at a time of the steady clock.
Phase phaseAt(Micros now);

// Which phases the screen shows at all: blinking cells in text mode, the cursor while a line is
// typed.
struct PhaseUse {
  bool blink = false;
  bool cursor = false;
};
PhaseUse phaseUse(const ScreenState& screen);

// The phases as a screen using `use` of them shows them: a phase it does not use stays on, so that
// its turns call for no drawing.
Phase phaseAt(Micros now, PhaseUse use);

// The next time after `now` at which a phase the screen uses turns; none when it uses neither.
std::optional<Micros> nextPhaseChange(Micros now, PhaseUse use);

}  // namespace zr::frontend
