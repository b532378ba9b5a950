#include "frontend/web/page_canvas.h"

#include <algorithm>

namespace zr::frontend {

RowBand PageCanvas::draw(const ScreenState& screen, Phase phase, CanvasSize size, bool full) {
  if (size.width <= 0 || size.height <= 0) return {};
  renderFrame(screen, phase, frame_);
  if (size != size_) {
    size_ = size;
    const auto pixels =
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    scaled_.assign(pixels, 0);
    rgba_.assign(pixels, canvasPixel(0));
    full = true;
  }
  // The scaler finds the rows that changed: a phase turning where nothing blinks, or the same
  // screen again, costs no drawing.
  const RowBand band =
      scaler_.draw(frame_, scaled_.data(), size.width, size.height, size.width, full);
  const auto first = static_cast<std::size_t>(band.first) * static_cast<std::size_t>(size.width);
  const auto count = static_cast<std::size_t>(band.count) * static_cast<std::size_t>(size.width);
  std::transform(scaled_.begin() + static_cast<std::ptrdiff_t>(first),
                 scaled_.begin() + static_cast<std::ptrdiff_t>(first + count),
                 rgba_.begin() + static_cast<std::ptrdiff_t>(first), canvasPixel);
  return band;
}

}  // namespace zr::frontend
