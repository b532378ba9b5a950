#pragma once
// The picture a window or a page shows, built from the console's screen without any outside
// library: the frame (the text grid or the pixel buffer inside a surround in the border colour) in
// the CGA look, and where the frame goes in an output of a given size.

#include <cstdint>
#include <vector>

#include "console/screen_state.h"
#include "frontend/common/cga_look.h"

namespace zr::frontend {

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
