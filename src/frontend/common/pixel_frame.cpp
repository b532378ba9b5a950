#include "frontend/common/pixel_frame.h"

#include <algorithm>
#include <cstring>

#include "console/graphics.h"

namespace zr::frontend {

namespace {

constexpr int kCell = 8;             // glyph cells are 8 x 8 pixels
constexpr int kCursorFirstLine = 6;  // the CGA's text cursor: the cell's two bottom lines
constexpr std::uint8_t kBlinkBit = 0x80;

int foregroundOf(std::uint8_t attribute) {
  return attribute & 0x0F;
}
int backgroundOf(std::uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}

bool cursorShown(const ScreenState& screen) {
  return screen.mode == ScreenMode::text && screen.cursorVisible && screen.cursorRow >= 1 &&
         screen.cursorRow <= kRows && screen.cursorColumn >= 1 &&
         screen.cursorColumn <= screen.width;
}

int textWidth(const ScreenState& screen) {
  return screen.width == 40 ? 40 : 80;
}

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
      const bool glyphShown = (cell.attribute & kBlinkBit) == 0 || phase.blinkOn;
      const std::uint8_t* glyph = kGlyphRows[cell.character];
      for (int line = 0; line < kCell; ++line) {
        const std::uint8_t bits = glyphShown ? glyph[line] : 0;
        auto* out = frame.pixels.data() +
                    static_cast<std::size_t>((top + row * kCell + line) * frame.width + left +
                                             column * kCell);
        for (int x = 0; x < kCell; ++x) out[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
      }
    }
  }
  if (cursorShown(screen) && phase.cursorOn) {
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
    for (int x = 0; x < kPixelWidth; ++x) out[x] = colours[in[x] & 3];
  }
}

}  // namespace

std::uint32_t graphicsColour(const ScreenState& screen, int colour) {
  colour &= 3;
  if (colour == 0) return kCgaColours[static_cast<std::size_t>(screen.background & 15)];
  // Palette 0: green 2, red 4, brown 6; palette 1: cyan 3, magenta 5, light grey 7.
  const int base = (screen.palette & 1) == 0 ? 0 : 1;
  return kCgaColours[static_cast<std::size_t>(2 * colour + base)];
}

Phase phaseAt(Micros now) {
  return Phase{(now / kBlinkHalfPeriod) % 2 == 0, (now / kCursorHalfPeriod) % 2 == 0};
}

PhaseUse phaseUse(const ScreenState& screen) {
  PhaseUse use;
  if (screen.mode != ScreenMode::text) return use;
  use.cursor = cursorShown(screen);
  const int columns = textWidth(screen);
  for (int row = 0; row < kRows && !use.blink; ++row) {
    for (int column = 0; column < columns; ++column) {
      if ((screen.cells[row][column].attribute & kBlinkBit) != 0) {
        use.blink = true;
        break;
      }
    }
  }
  return use;
}

std::optional<Micros> nextPhaseChange(Micros now, PhaseUse use) {
  std::optional<Micros> next;
  const auto consider = [&](Micros half) {
    const Micros turn = (now / half + 1) * half;
    if (!next || turn < *next) next = turn;
  };
  if (use.blink) consider(kBlinkHalfPeriod);
  if (use.cursor) consider(kCursorHalfPeriod);
  return next;
}

bool sameLook(const ScreenState& a, const ScreenState& b) {
  if (a.mode != b.mode) return false;
  if (a.mode == ScreenMode::graphics) {
    return a.background == b.background && (a.palette & 1) == (b.palette & 1) &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size()) == 0;
  }
  if (textWidth(a) != textWidth(b) || a.border != b.border) return false;
  const bool cursorA = cursorShown(a);
  if (cursorA != cursorShown(b)) return false;
  if (cursorA && (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)) return false;
  const auto columns = static_cast<std::size_t>(textWidth(a));
  for (int row = 0; row < kRows; ++row) {
    if (!std::equal(a.cells[row].begin(), a.cells[row].begin() + columns, b.cells[row].begin())) {
      return false;
    }
  }
  return true;
}

int pictureWidth(const ScreenState& screen) {
  return screen.mode == ScreenMode::text && textWidth(screen) == 80 ? 2 * kPixelWidth : kPixelWidth;
}

void renderFrame(const ScreenState& screen, Phase phase, Frame& frame) {
  const int width = pictureWidth(screen);
  frame.width = frameWidth(width);
  frame.height = kFrameHeight;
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
  if (whole == 1 && pictureSize > frameSize) return 2;
  return std::max(1, whole);
}

}  // namespace

Layout layoutFor(int outputWidth, int outputHeight, int frameW, int frameH) {
  Layout layout;
  Rect& r = layout.picture;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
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
