#pragma once
// The graphics screen in terminal cells. Each cell covers a block of pixels in two halves, shown
// as a half-block character whose two colours are the halves' colours. In each half the strongest
// colour present wins: colour 2 (the horses), then 3, then 1, then colour 0, so one-pixel lines
// and the horses stay visible at any scale. An 8x8 text cell whose pixels are still exactly the
// glyph printed there is shown as that character instead, so labels stay readable.

#include <optional>

#include "frontend/terminal/terminal_frame.h"

namespace zr::frontend::terminal {

struct GraphicsScale {
  int pixelsAcross = 4;  // per terminal cell: 4, 2 or 1
  int pixelsDown = 8;    // twice as many: two half-cells of pixelsAcross x pixelsAcross
  int pixelRows = 200;   // 192 in a terminal one text row short: pixel rows 192-199 left out

  int columns() const { return kPixelWidth / pixelsAcross; }
  int rows() const { return pixelRows / pixelsDown; }
  friend bool operator==(const GraphicsScale&, const GraphicsScale&) = default;
};

// The finest scale whose picture fits the terminal (rows 192-199 may be left out); none when the
// terminal is smaller than 80 x 24.
std::optional<GraphicsScale> graphicsScaleFor(TerminalSize size);

// The RGB colour that graphics colour 0-3 shows: 0 the background, 1-3 the palette.
Rgb graphicsRgb(const ScreenView& screen, int colour);

// Draws the picture into the frame with its top-left corner at `origin`.
void drawGraphics(const ScreenView& screen, const GraphicsScale& scale, TerminalPosition origin,
                  TerminalFrame& frame);

}  // namespace zr::frontend::terminal
