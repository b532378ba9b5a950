#pragma once
// The picture of the console's screen at the canvas's size: the shared CGA frame (surround in the
// border colour), sharp-scaled and letterboxed at 4:3 in black as in the window, in the canvas's
// RGBA byte order. Only the rows that changed are converted and handed on.

#include <cstdint>
#include <vector>

#include "console/screen_state.h"
#include "frontend/common/cga_look.h"
#include "frontend/common/pixel_frame.h"
#include "frontend/common/sharp_scaler.h"
#include "frontend/web/page.h"

namespace zr::frontend {

class PageCanvas {
 public:
  // Draws the screen at this phase into a picture of `size`. Returns the rows that differ from the
  // picture drawn before (all of them when `full` or the size changed; none when nothing did).
  RowBand draw(const ScreenState& screen, Phase phase, CanvasSize size, bool full);

  const std::uint32_t* rgba() const { return rgba_.data(); }
  CanvasSize size() const { return size_; }

 private:
  Frame frame_;
  SharpScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // 0xRRGGBB, as the scaler writes it
  std::vector<std::uint32_t> rgba_;    // the same rows as the canvas takes them
  CanvasSize size_;
};

// A 0xRRGGBB colour as the four bytes R, G, B, A (opaque) that the canvas reads, on a
// little-endian machine.
constexpr std::uint32_t canvasPixel(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

}  // namespace zr::frontend
