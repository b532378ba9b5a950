#pragma once
// The picture a window shows, built from the console's screen without any outside library: the CGA
// colours, the frame (the text grid or the pixel buffer inside a surround in the border colour),
// the blink and cursor phases, and where the frame goes in a window of a given size.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/host.h"
#include "console/screen_state.h"

namespace zr::frontend {

// The 16 CGA colours as 0xRRGGBB. Colour 6 is brown (the monitor halves its green), 8 dark grey.
inline constexpr std::array<std::uint32_t, 16> kCgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour a graphics pixel of colour 0-3 shows: 0 the background, 1-3 the palette (0: green,
// red, brown; 1: cyan, magenta, light grey), always the normal, not the intense, versions.
std::uint32_t graphicsColour(const ScreenState& screen, int colour);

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

// The next time after `now` at which a phase the screen uses turns; none when it uses neither.
std::optional<Micros> nextPhaseChange(Micros now, PhaseUse use);

// True when the two screens look the same (whatever they hold that is not seen: the current
// attribute, the cursor while hidden, columns beyond the width, the pixels of a text screen).
bool sameLook(const ScreenState& a, const ScreenState& b);

// ---- The frame ----
// The picture (640 x 200 for 80 columns, 320 x 200 for 40 columns and graphics, so a 40-column
// glyph is shown twice as wide as an 80-column one) inside a surround of a 20th of the width on the
// left and the right and 10 lines above and below. Shown at 4:3, like the picture alone.
inline constexpr int kSurroundLines = 10;
inline constexpr int kFrameHeight = kPixelHeight + 2 * kSurroundLines;  // 220

int pictureWidth(const ScreenState& screen);  // 640 or 320
inline int surroundColumns(int width) {
  return width / 20;
}  // 32 or 16
inline int frameWidth(int width) {
  return width + 2 * surroundColumns(width);
}  // 704 or 352

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row-major

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Draws the screen into the frame (resized as needed): text cells as 8x8 glyphs in their colours,
// blinking glyphs only while blinkOn, the cursor as an underline (the cell's two bottom lines) in
// the cell's foreground colour while cursorOn; the surround in the border colour, or in graphics
// mode in the colour that colour 0 shows.
void renderFrame(const ScreenState& screen, Phase phase, Frame& frame);

// ---- Placing the frame in a window ----
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Layout {
  Rect picture;  // the largest 4:3 rectangle in the output, centred; black around it
  // Whole factors of the sharp first step (nearest neighbour; 2 where the picture is between one
  // and two times the frame); a linear step then fits the result to the picture rectangle.
  int scaleX = 1;
  int scaleY = 1;
};

Layout layoutFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

}  // namespace zr::frontend
