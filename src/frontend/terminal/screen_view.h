#pragma once
// What the terminal display reads of a shown screen: the mode and width, the text cells, the
// pixels with their background and palette, the border and the cursor. A view refers to the
// screen's own storage, so taking one copies nothing; it is valid while that screen is.

#include <array>
#include <cstdint>

#include "console/screen_state.h"

namespace zr::frontend::terminal {

using CellGrid = std::array<std::array<Cell, kMaxColumns>, kRows>;
using PixelBuffer = std::array<std::uint8_t, kPixelWidth * kPixelHeight>;

struct ScreenView {
  ScreenMode mode = ScreenMode::text;
  int width = 80;  // 40 or 80 text columns

  // Text mode: the grid. Graphics mode: each cell's character is the one last printed into that
  // 8x8 cell of the picture (its attribute is not used).
  const CellGrid* cells = nullptr;

  // Graphics mode: colours 0-3 per pixel; 0 shows `background` (0-15), 1-3 the palette's colours.
  const PixelBuffer* pixels = nullptr;
  int background = 0;
  int palette = 1;

  int border = 0;  // 0-15: the text screen's surround

  int cursorRow = 1;  // 1-25
  int cursorColumn = 1;
  bool cursorVisible = false;  // true only while a line is being typed
};

ScreenView viewOf(const ScreenState& screen);

}  // namespace zr::frontend::terminal
