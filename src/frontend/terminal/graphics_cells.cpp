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
constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';

using Colours = std::array<Rgb, 4>;

// Which colour wins inside an area: 2 over 3 over 1 over 0.
int strongestIn(const PixelBuffer& pixels, int left, int top, int width, int height) {
  unsigned present = 0;  // bit c: colour c is in the area
  for (int y = top; y < top + height; ++y) {
    const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y * kPixelWidth + left);
    for (int x = 0; x < width; ++x) present |= 1U << (line[x] & 3);
  }
  if ((present & 0b0100) != 0) return 2;
  if ((present & 0b1000) != 0) return 3;
  return (present & 0b0010) != 0 ? 1 : 0;
}

// A half-block in the halves' colours. Where one half is colour 0, that half is the background,
// so a picture mostly of colour 0 needs few background changes.
TerminalCell blockCell(Rgb top, Rgb bottom, Rgb colourZero) {
  if (top == bottom) return {U' ', top, top, false};
  if (top == colourZero) return {kLowerHalf, bottom, top, false};
  return {kUpperHalf, top, bottom, false};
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
  const int half = scale.pixelsDown / 2;
  for (int row = 0; row < scale.rows(); ++row) {
    const int top = row * scale.pixelsDown;
    for (int column = 0; column < scale.columns(); ++column) {
      const int left = column * scale.pixelsAcross;
      const int upper = strongestIn(pixels, left, top, scale.pixelsAcross, half);
      const int lower = strongestIn(pixels, left, top + half, scale.pixelsAcross, half);
      frame.at(origin.row + row, origin.column + column) =
          blockCell(colours[static_cast<std::size_t>(upper)],
                    colours[static_cast<std::size_t>(lower)], colours[0]);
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

std::optional<GraphicsScale> graphicsScaleFor(TerminalSize size) {
  for (const int across : {1, 2, 4}) {
    GraphicsScale scale{across, 2 * across, kPixelHeight};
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
