#include "frontend/terminal/graphics_cells.h"

#include <array>

#include "console/cp437.h"
#include "console/graphics.h"
#include "frontend/common/cga_look.h"

namespace zr::frontend::terminal {

namespace {

constexpr int kGlyphSize = 8;
constexpr int kTextColumns = kPixelWidth / kGlyphSize;  // 40
constexpr int kShortPixelRows = kPixelHeight - kGlyphSize;

using Colours = std::array<Rgb, 4>;

// Which colour wins inside an area: 2 over 3 over 1 over 0.
constexpr std::array<int, 4> kStrength = {0, 1, 3, 2};  // by colour

bool stronger(int a, int b) {
  return kStrength[static_cast<std::size_t>(a)] > kStrength[static_cast<std::size_t>(b)];
}

// The pixels of an area by colour, and the strongest colour among them.
struct Tally {
  std::array<int, 4> pixels{};
  int strongest = 0;
};

Tally tallyOf(const PixelBuffer& pixels, int left, int top, int width, int height) {
  Tally tally;
  for (int y = top; y < top + height; ++y) {
    const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y * kPixelWidth + left);
    for (int x = 0; x < width; ++x) ++tally.pixels[line[x] & 3];
  }
  for (int colour = 1; colour < 4; ++colour) {
    if (tally.pixels[static_cast<std::size_t>(colour)] > 0 && stronger(colour, tally.strongest)) {
      tally.strongest = colour;
    }
  }
  return tally;
}

// Where sub-cell k of n begins in a cell `pixels` wide or high: at k * pixels / n, rounded to the
// nearest pixel. Halves and quadrants split a cell evenly. Sextants split a cell of 8 pixel rows
// into 3, 2 and 3 rows, so at 25 terminal rows the 200 pixel rows fall on 75 sub-rows, a thin one
// between two thick ones in every terminal row; a cell of 4 rows goes 1, 2 and 1.
int subCellStart(int k, int pixels, int n) {
  return (2 * k * pixels + n) / (2 * n);
}

struct Pick {
  int ink = 0;
  int paper = 0;
  unsigned pattern = 0;  // the sub-cells in `ink`
};

// The two colours of a cell from its sub-cells: the strongest of the sub-cells' colours, and
// beside it, of the other sub-cells' colours, the one most of their pixels have (the stronger on
// a tie), so that a horse over a thin line keeps the grass around it. Colour 0 is the paper
// wherever it is one of the two, so a picture mostly of colour 0 needs few background changes;
// otherwise the last sub-cell's colour is.
Pick pickColours(const Tally* subCells, int count, const Colours& colours) {
  int strongest = 0;
  for (int s = 0; s < count; ++s) {
    if (stronger(subCells[s].strongest, strongest)) strongest = subCells[s].strongest;
  }
  std::array<int, 4> others{};  // the other sub-cells' pixels by colour
  unsigned candidates = 0;      // bit c: colour c stands for one of them
  unsigned shown = 0;           // the sub-cells in the strongest colour
  for (int s = 0; s < count; ++s) {
    if (subCells[s].strongest == strongest) {
      shown |= 1U << s;
      continue;
    }
    candidates |= 1U << subCells[s].strongest;
    for (std::size_t c = 0; c < others.size(); ++c) others[c] += subCells[s].pixels[c];
  }
  if (candidates == 0) return {strongest, strongest, 0};
  int second = -1;
  for (int colour = 0; colour < 4; ++colour) {
    if ((candidates & (1U << colour)) == 0) continue;
    const auto c = static_cast<std::size_t>(colour);
    if (second < 0 || others[c] > others[static_cast<std::size_t>(second)] ||
        (others[c] == others[static_cast<std::size_t>(second)] && stronger(colour, second))) {
      second = colour;
    }
  }
  const unsigned all = (1U << count) - 1;
  const bool strongestIsPaper =
      colours[static_cast<std::size_t>(strongest)] == colours[0] ||
      (colours[static_cast<std::size_t>(second)] != colours[0] && (shown >> (count - 1)) != 0);
  if (strongestIsPaper) return {second, strongest, all & ~shown};
  return {strongest, second, shown};
}

// The ink of the glyph of `character` if the text cell's 64 pixels are exactly that glyph (its
// pixels in one colour 1-3, all others colour 0); 0 for a blank glyph on a blank cell; none when
// the cell was drawn over.
std::optional<int> glyphInk(const PixelBuffer& pixels, int row, int column,
                            std::uint8_t character) {
  int ink = 0;
  for (int y = 0; y < kGlyphSize; ++y) {
    const std::uint8_t bits = kGlyphRows[character][y];
    const std::uint8_t* line =
        pixels.data() +
        static_cast<std::size_t>((row * kGlyphSize + y) * kPixelWidth + column * kGlyphSize);
    for (int x = 0; x < kGlyphSize; ++x) {
      const int colour = line[x] & 3;
      if ((bits & (0x80 >> x)) == 0) {
        if (colour != 0) return std::nullopt;
      } else if (colour == 0 || (ink != 0 && colour != ink)) {
        return std::nullopt;
      } else {
        ink = colour;
      }
    }
  }
  return ink;
}

void drawBlocks(const PixelBuffer& pixels, const GraphicsScale& scale, const Colours& colours,
                TerminalPosition origin, TerminalFrame& frame) {
  const SubCells sub = subCellsOf(scale.cells);
  std::array<int, 4> left{}, top{};  // each sub-cell's start in the cell, and the cell's end
  for (int k = 0; k <= sub.columns; ++k) {
    left[static_cast<std::size_t>(k)] = subCellStart(k, scale.pixelsAcross, sub.columns);
  }
  for (int k = 0; k <= sub.rows; ++k) {
    top[static_cast<std::size_t>(k)] = subCellStart(k, scale.pixelsDown, sub.rows);
  }
  std::array<Tally, 6> subCells{};
  for (int row = 0; row < scale.rows(); ++row) {
    const int cellTop = row * scale.pixelsDown;
    for (int column = 0; column < scale.columns(); ++column) {
      const int cellLeft = column * scale.pixelsAcross;
      int s = 0;
      for (std::size_t r = 0; r < static_cast<std::size_t>(sub.rows); ++r) {
        for (std::size_t c = 0; c < static_cast<std::size_t>(sub.columns); ++c) {
          subCells[static_cast<std::size_t>(s++)] =
              tallyOf(pixels, cellLeft + left[c], cellTop + top[r], left[c + 1] - left[c],
                      top[r + 1] - top[r]);
        }
      }
      const Pick pick = pickColours(subCells.data(), s, colours);
      const Rgb ink = colours[static_cast<std::size_t>(pick.ink)];
      const Rgb paper = colours[static_cast<std::size_t>(pick.paper)];
      frame.at(origin.row + row, origin.column + column) =
          ink == paper || pick.pattern == 0
              ? TerminalCell{U' ', paper, paper, false}
              : TerminalCell{mosaicCharacter(scale.cells, pick.pattern), ink, paper, false};
    }
  }
}

// Text cells still showing their glyph: the character in the cell's top-left terminal cell, the
// rest of the cell blank, so the columns stay where the blocks have them.
void drawText(const ScreenView& screen, const GraphicsScale& scale, const Colours& colours,
              TerminalPosition origin, TerminalFrame& frame) {
  const int across = kGlyphSize / scale.pixelsAcross;
  const int down = kGlyphSize / scale.pixelsDown;
  const int textRows = scale.pixelRows / kGlyphSize;
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t character = (*screen.cells)[row][column].character;
      const std::optional<int> ink = glyphInk(*screen.pixels, row, column, character);
      if (!ink) continue;
      const TerminalCell blank{U' ', colours[static_cast<std::size_t>(*ink)], colours[0], false};
      for (int dy = 0; dy < down; ++dy) {
        for (int dx = 0; dx < across; ++dx) {
          frame.at(origin.row + row * down + dy, origin.column + column * across + dx) = blank;
        }
      }
      if (*ink != 0) {
        frame.at(origin.row + row * down, origin.column + column * across).character =
            cp437ToUnicode(character);
      }
    }
  }
}

}  // namespace

std::optional<GraphicsScale> graphicsScaleFor(TerminalSize size, CellKind kind) {
  for (const int across : {1, 2, 4}) {
    const SubCells sub = subCellsOf(kind);
    const bool fits = across >= sub.columns && 2 * across >= sub.rows;
    GraphicsScale scale{across, 2 * across, kPixelHeight, fits ? kind : CellKind::halfBlocks};
    if (size.rows < scale.rows()) scale.pixelRows = kShortPixelRows;
    if (size.columns >= scale.columns() && size.rows >= scale.rows()) return scale;
  }
  return std::nullopt;
}

Rgb graphicsRgb(const ScreenView& screen, int colour) {
  colour &= 3;
  if (colour == 0) return kCgaColours[static_cast<std::size_t>(screen.background & 15)];
  // Palette 0: green 2, red 4, brown 6; palette 1: cyan 3, magenta 5, light grey 7.
  return kCgaColours[static_cast<std::size_t>(2 * colour + (screen.palette & 1))];
}

void drawGraphics(const ScreenView& screen, const GraphicsScale& scale, TerminalPosition origin,
                  TerminalFrame& frame) {
  const Colours colours = {graphicsRgb(screen, 0), graphicsRgb(screen, 1), graphicsRgb(screen, 2),
                           graphicsRgb(screen, 3)};
  drawBlocks(*screen.pixels, scale, colours, origin, frame);
  if (screen.cells != nullptr) drawText(screen, scale, colours, origin, frame);
}

}  // namespace zr::frontend::terminal
