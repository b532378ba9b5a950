#pragma once
// The graphics screen in terminal cells. Each terminal cell covers a block of pixels split into
// sub-cells (halves, quadrants or sextants) and shows them as one block character in two colours.
// In each sub-cell the strongest colour present stands for it: colour 2 (the horses), then 3,
// then 1, then colour 0, so one-pixel lines and the horses stay visible at any scale. Where a
// cell's sub-cells stand for more than two colours, the strongest of them is kept and, beside it,
// the one that keeps the most of the other sub-cells' pixels right; those sub-cells show it. An 8x8
// text cell whose pixels are still exactly the glyph printed there is shown as that character
// instead, so labels stay readable.

#include <optional>

#include "frontend/terminal/mosaic_characters.h"
#include "frontend/terminal/terminal_frame.h"

namespace zr::frontend::terminal {

struct GraphicsScale {
  int pixelsAcross = 4;  // per terminal cell: 4, 2 or 1
  int pixelsDown = 8;    // twice as many
  int pixelRows = 200;   // 192 in a terminal one text row short: pixel rows 192-199 left out
  // How a cell is split. At one pixel across (two down) only halves fit: there they show every
  // pixel, whichever kind was asked for.
  CellKind cells = CellKind::quadrants;

  int columns() const { return kPixelWidth / pixelsAcross; }
  int rows() const { return pixelRows / pixelsDown; }
  friend bool operator==(const GraphicsScale&, const GraphicsScale&) = default;
};

// The finest scale whose picture fits the terminal (rows 192-199 may be left out), in cells of
// `kind` where they fit; none when the terminal is smaller than 80 x 24.
std::optional<GraphicsScale> graphicsScaleFor(TerminalSize size,
                                              CellKind kind = CellKind::quadrants);

// The RGB colour that graphics colour 0-3 shows: 0 the background, 1-3 the palette.
Rgb graphicsRgb(const ScreenView& screen, int colour);

// Draws the picture into the frame with its top-left corner at `origin`.
void drawGraphics(const ScreenView& screen, const GraphicsScale& scale, TerminalPosition origin,
                  TerminalFrame& frame);

}  // namespace zr::frontend::terminal
