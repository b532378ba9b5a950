/*
 * Turns the console's screen state into a frame of 32-bit colours and works out where that frame
 * goes in an output. renderFrame sizes the buffer, paints the surround as four strips and hands
 * the middle to the text or the graphics drawing, which write straight into the same buffer.
 * layoutFor works from sizes alone and touches no pixels.
 */
#include "frontend/common/pixel_frame.h"

#include <algorithm>

#include "console/graphics.h"

namespace zr::frontend {

namespace {

constexpr int kCell = 8;             // glyph cells are 8 x 8 pixels
constexpr int kCursorFirstLine = 6;  // the CGA's text cursor: the cell's two bottom lines

// Nothing is clipped: the rectangle must lie inside the frame, and the buffer must already have
// its size.
void fillRect(Frame& frame, int x, int y, int w, int h, std::uint32_t colour) {
  for (int row = y; row < y + h; ++row) {
    auto* line = frame.pixels.data() + static_cast<std::size_t>(row * frame.width);
    std::fill(line + x, line + x + w, colour);
  }
}

void drawText(const ScreenState& screen, Phase phase, Frame& frame, int left, int top) {
  const int columns = textWidth(screen);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = screen.cells[row][column];
      const std::uint32_t fg = kCgaColours[foregroundOf(cell.attribute)];
      const std::uint32_t bg = kCgaColours[backgroundOf(cell.attribute)];
      // A blinking glyph in its dark phase is drawn as empty rows, so the whole cell is repainted
      // in its background.
      const bool glyphShown = (cell.attribute & kBlinkBit) == 0 || phase.blinkOn;
      const std::uint8_t* glyph = kGlyphRows[cell.character];
      for (int line = 0; line < kCell; ++line) {
        const std::uint8_t bits = glyphShown ? glyph[line] : 0;
        auto* out = frame.pixels.data() +
                    static_cast<std::size_t>((top + row * kCell + line) * frame.width + left +
                                             column * kCell);
        // The top bit is the leftmost pixel: bits 0xC0 give the foreground at x = 0 and 1 and the
        // background at the other six.
        for (int x = 0; x < kCell; ++x) out[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
      }
    }
  }
  if (cursorShown(screen) && phase.cursorOn) {
    // The cursor's row and column count from 1, hence the - 1 below. It is drawn after the cells,
    // whose backgrounds would otherwise cover it.
    const Cell& cell = screen.cell(screen.cursorRow, screen.cursorColumn);
    fillRect(frame, left + (screen.cursorColumn - 1) * kCell,
             top + (screen.cursorRow - 1) * kCell + kCursorFirstLine, kCell,
             kCell - kCursorFirstLine, kCgaColours[foregroundOf(cell.attribute)]);
  }
}

void drawPixels(const ScreenState& screen, Frame& frame, int left, int top) {
  const std::array<std::uint32_t, 4> colours = {
      graphicsColour(screen, 0), graphicsColour(screen, 1), graphicsColour(screen, 2),
      graphicsColour(screen, 3)};
  for (int y = 0; y < kPixelHeight; ++y) {
    const std::uint8_t* in = screen.pixels.data() + static_cast<std::size_t>(y * kPixelWidth);
    auto* out = frame.pixels.data() + static_cast<std::size_t>((top + y) * frame.width + left);
    // The mask keeps the index inside the four-colour table whatever the byte holds.
    for (int x = 0; x < kPixelWidth; ++x) out[x] = colours[in[x] & 3];
  }
}

}  // namespace

int pictureWidth(const ScreenState& screen) {
  return screen.mode == ScreenMode::text && textWidth(screen) == 80 ? 2 * kPixelWidth : kPixelWidth;
}

void renderFrame(const ScreenState& screen, Phase phase, Frame& frame) {
  const int width = pictureWidth(screen);
  frame.width = frameWidth(width);
  frame.height = kFrameHeight;
  // The size must be set before any drawing. Pixels kept from an earlier frame are not cleared
  // here but painted over below.
  frame.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
  const std::uint32_t surround = screen.mode == ScreenMode::graphics
                                     ? graphicsColour(screen, 0)
                                     : kCgaColours[static_cast<std::size_t>(screen.border & 15)];
  const int left = surroundColumns(width);
  fillRect(frame, 0, 0, frame.width, kSurroundLines, surround);
  fillRect(frame, 0, kSurroundLines + kPixelHeight, frame.width, kSurroundLines, surround);
  fillRect(frame, 0, kSurroundLines, left, kPixelHeight, surround);
  fillRect(frame, left + width, kSurroundLines, left, kPixelHeight, surround);
  if (screen.mode == ScreenMode::graphics) {
    drawPixels(screen, frame, left, kSurroundLines);
  } else {
    drawText(screen, phase, frame, left, kSurroundLines);
  }
}

namespace {

// The whole factor of the sharp step along one axis. Between one and two output pixels per pixel,
// a linear stretch of the frame itself would blur every pixel edge; enlarging twice and then
// shrinking keeps a centre of exact colour in every pixel, with at most one blended pixel between
// two pixels.
int sharpFactor(int pictureSize, int frameSize) {
  frameSize = std::max(1, frameSize);
  const int whole = pictureSize / frameSize;
  // A picture 1000 wide for a frame of 704 gives a whole factor of 1 with a remainder, so 2 is
  // used; 704 gives 1, 1440 gives 2, and a picture smaller than the frame gives 0, raised to 1.
  if (whole == 1 && pictureSize > frameSize) return 2;
  return std::max(1, whole);
}

}  // namespace

Layout layoutFor(int outputWidth, int outputHeight, int frameW, int frameH) {
  Layout layout;
  Rect& r = layout.picture;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
  // Cross-multiplying compares the output with 4:3 without fractions. 1000 x 1000 is bound by its
  // width and gives 1000 x 750; 1920 x 1080 is bound by its height and gives 1440 x 1080, placed
  // at x = 240. The + 2 and + 1 round to the nearest pixel.
  if (static_cast<long>(outputWidth) * 3 <= static_cast<long>(outputHeight) * 4) {
    r.w = outputWidth;
    r.h = std::max(1, (outputWidth * 3 + 2) / 4);
  } else {
    r.h = outputHeight;
    r.w = std::max(1, (outputHeight * 4 + 1) / 3);
  }
  r.w = std::min(r.w, outputWidth);
  r.h = std::min(r.h, outputHeight);
  r.x = (outputWidth - r.w) / 2;
  r.y = (outputHeight - r.h) / 2;
  layout.scaleX = sharpFactor(r.w, frameW);
  layout.scaleY = sharpFactor(r.h, frameH);
  return layout;
}

}  // namespace zr::frontend
