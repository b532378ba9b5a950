#pragma once
// Graphics screen and drawing strings: the pen state kept between drawing strings (with copies of
// the last few strings drawn), and the pieces of the graphics screen that the text console's print
// model calls in graphics mode.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_screen.h"
#include "console/number.h"

namespace zr {

// A drawing string run once, kept as the pixels it set relative to its start point: the race
// draws the same figures frame after frame, and copying them costs a fraction of reading them.
struct DrawingTrace {
  struct Pixel {
    std::int16_t dx, dy;
    std::int32_t offset;  // dy rows and dx columns on in the pixel buffer
    std::uint8_t colour;
  };
  std::string text;
  // The parts of the pen it read before setting them, as they were (the others may be anything),
  // and the parts it set, as it left them (the others stay as they are).
  std::optional<int> penColour, scale, angle;
  std::optional<int> endPenColour, endScale, endAngle;
  int moveX = 0, moveY = 0;                      // how far it moved the current point
  std::vector<Pixel> pixels;                     // in the order they were set
  int left = 0, top = 0, right = 0, bottom = 0;  // a box they lie in, around the start point
};

struct GraphicsState {
  int pointX = 160, pointY = 100;  // current point; may lie off the screen
  int defaultColour = 3;
  int penColour = 3;
  int scale = 4;                     // a unit is scale / 4 pixels
  int angle = 0;                     // degrees
  std::vector<DrawingTrace> traces;  // the last few drawing strings that could be traced
  std::size_t nextTrace = 0;         // the slot the next one replaces once all are taken
};

// The 8x8 code page 437 glyphs: row r of character c is glyphRows[c][r], bit 7 the leftmost pixel.
extern const std::uint8_t kGlyphRows[256][8];

// Print model hooks, graphics mode: draw a character into its 8x8 cell (glyph in the graphics text
// colour, the rest of the cell colour 0) and keep it in the cell; scroll text rows 1-24 (pixel rows
// 8-191 up by 8, 184-191 cleared, and their characters with them); clear the whole picture and its
// characters (current point to the centre); setColor's graphics meaning.
void drawGlyph(ConsoleScreen& screen, int row, int column, std::uint8_t character);
void scrollGraphicsText(ConsoleScreen& screen);
void clearGraphics(ConsoleScreen& screen, GraphicsState& pen);
void setGraphicsColor(ConsoleScreen& screen, GraphicsState& pen, OptNumber background,
                      OptNumber palette, OptNumber textColour);

}  // namespace zr
