#pragma once
// Sharp scaling on the processor, for windows drawn without a graphics card: the same picture the
// card draws (the frame enlarged by whole factors with nearest neighbour, then by the remaining
// fraction with linear filtering, letterboxed at 4:3 in black), computed in one pass, and only for
// the rows of the frame that changed since the last one, so a blinking line costs a few output
// rows.

#include <cstdint>
#include <vector>

#include "frontend/common/pixel_frame.h"

namespace zr::frontend {

struct RowBand {
  int first = 0;  // output rows first .. first + count - 1
  int count = 0;
  bool empty() const { return count == 0; }
};

class SharpScaler {
 public:
  // Draws the frame into `out` (outW x outH pixels, `pitch` pixels from one row to the next). Draws
  // everything when `full`, the output size or the frame's size changed; otherwise only the rows
  // that show changed frame rows. Returns the output rows written (empty when nothing changed).
  RowBand draw(const Frame& frame, std::uint32_t* out, int outW, int outH, int pitch, bool full);

  const Layout& layout() const { return layout_; }

 private:
  // One output pixel along an axis: source pixels a and b, and b's share in 256ths.
  struct Tap {
    int a = 0, b = 0;
    std::uint32_t w = 0;
  };
  static std::vector<Tap> taps(int outputs, int sources, int factor);
  void resampleRow(const Frame& frame, int row);

  Layout layout_;
  int outW_ = 0, outH_ = 0;
  std::vector<Tap> xs_, ys_;
  std::vector<std::uint32_t> rows_;  // every frame row resampled across to the picture's width
  Frame previous_;
};

}  // namespace zr::frontend
