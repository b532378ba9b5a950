#pragma once
// The picture a terminal shows: a grid of character cells in RGB colours, made from a shown screen
// for a terminal of a given size.
//
// Text mode: every screen cell is one terminal cell (two in 40-column mode: the character and what
// keeps frames and blocks whole). Graphics mode: block characters (half blocks, quadrants or
// sextants), each terminal cell covering a block of pixels, with the text cells that still show
// the character printed there as that character. The screen is centred, the surround in the
// border colour (graphics: the colour that colour 0 shows); a terminal one row short of the screen
// leaves out its last text row (graphics: pixel rows 192-199); a terminal too small for that shows
// only a message with the size it needs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/mosaic_characters.h"
#include "frontend/terminal/screen_view.h"
#include "frontend/terminal/terminal_colour.h"

namespace zr::frontend::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The smallest terminal that shows a screen: 80 columns and the 24 rows above the key line.
inline constexpr TerminalSize kSmallestTerminal = {80, 24};

struct TerminalPosition {
  int row = 0;  // 0-based
  int column = 0;
  friend bool operator==(const TerminalPosition&, const TerminalPosition&) = default;
};

struct TerminalCell {
  char32_t character = U' ';
  Rgb foreground = 0xAAAAAA;
  Rgb background = 0x000000;
  bool blink = false;  // the character shows only in the blink phase's "on" half

  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

struct TerminalFrame {
  TerminalSize size;
  std::vector<TerminalCell> cells;         // row-major, size.columns x size.rows
  std::optional<TerminalPosition> cursor;  // shown only while a line is being typed
  bool blinks = false;                     // some cell blinks: draw again when the phase turns

  TerminalCell& at(int row, int column) {
    return cells[static_cast<std::size_t>(row * size.columns + column)];
  }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * size.columns + column)];
  }
};

// Fills `frame` (its storage reused) with the screen as a terminal of `size` shows it, the
// graphics screen in cells of the given kind.
void renderTerminalFrame(const ScreenView& screen, TerminalSize size, TerminalFrame& frame,
                         CellKind cells = CellKind::quadrants);
TerminalFrame renderTerminalFrame(const ScreenView& screen, TerminalSize size,
                                  CellKind cells = CellKind::quadrants);

// Smaller than kSmallestTerminal: a message shows in place of the screen, and the game is held
// (no race runs unseen) until the terminal is larger. Only one key does anything meanwhile: it
// ends the program.
bool tooSmall(TerminalSize size);
inline constexpr std::u32string_view kEndWhileTooSmall = U"Ctrl+C";

// The message a terminal smaller than kSmallestTerminal shows instead of the screen.
std::u32string tooSmallMessage(TerminalSize size);

}  // namespace zr::frontend::terminal
