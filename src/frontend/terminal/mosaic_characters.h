#pragma once
// The characters that split a terminal cell into a grid of sub-cells, each sub-cell in the
// foreground or the background colour: half blocks (1 x 2), quadrants (2 x 2) and sextants
// (2 x 3, from Unicode's block of legacy computing symbols). A pattern has one bit per sub-cell,
// row by row from the top left, set where the sub-cell shows the foreground.

#include <optional>

namespace zr::frontend::terminal {

enum class CellKind { halfBlocks, quadrants, sextants };

struct SubCells {
  int columns = 1;
  int rows = 2;

  unsigned full() const { return (1U << (columns * rows)) - 1; }
};

SubCells subCellsOf(CellKind kind);

// "half blocks", "quadrants" or "sextants", for figures and test messages.
const char* cellKindName(CellKind kind);

// The character that shows `pattern` (0 to full()): a blank for 0, a full block for full().
char32_t mosaicCharacter(CellKind kind, unsigned pattern);

// The same cell the other way round, so that foreground and background can be exchanged: the
// character whose pattern is the complement of `character`'s. None for a character that is not a
// blank, a block, a quadrant or a sextant.
std::optional<char32_t> complementOf(char32_t character);

}  // namespace zr::frontend::terminal
