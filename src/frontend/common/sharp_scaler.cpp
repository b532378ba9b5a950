/*
 * Scales in two passes: frame rows are first blended across into a cache of picture-wide rows,
 * then each output row blends two cached rows. The sampling tables, the cache and a copy of the
 * previous frame are kept between draws, so while the sizes stay the same a draw resamples just
 * the span from the first to the last frame row that differs. A change of size rebuilds the tables
 * and the cache and forces a full draw.
 */
#include "frontend/common/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zr::frontend {

namespace {

// Mixes w parts of q with 256 - w parts of p, for w from 0 to 256. The two outer channels share
// one multiplication: a channel times its weights is at most 0xFF * 256 = 0xFF00, so the lower one
// cannot carry into the upper. With w = 64, channel values 100 and 200 give (100 * 192 + 200 * 64)
// >> 8 = 125.
std::uint32_t blend(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
  if (w == 0 || p == q) return p;
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((p & 0xFF00FF) * v + (q & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const std::uint32_t g = (((p & 0x00FF00) * v + (q & 0x00FF00) * w) >> 8) & 0x00FF00;
  return rb | g;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::taps(int outputs, int sources, int factor) {
  // The enlarged texture has sources * factor texels; output pixel i samples it linearly at its
  // centre, and texel j shows source pixel j / factor.
  std::vector<Tap> result(static_cast<std::size_t>(std::max(outputs, 0)));
  const int texels = sources * factor;
  for (int i = 0; i < outputs; ++i) {
    // With 3 sources, factor 2 and 8 outputs there are 6 texels. Output 2 falls at 2.5 * 6 / 8 -
    // 0.5 = 1.375, between texels 1 and 2, which show sources 0 and 1, so w = 96. Output 0 falls
    // at -0.125, and clamping puts both of its texels at 0.
    const double t = (i + 0.5) * texels / outputs - 0.5;
    const double low = std::floor(t);
    int j0 = static_cast<int>(low);
    int j1 = j0 + 1;
    auto w = static_cast<std::uint32_t>(std::lround((t - low) * 256));
    j0 = std::clamp(j0, 0, texels - 1);
    j1 = std::clamp(j1, 0, texels - 1);
    Tap& tap = result[static_cast<std::size_t>(i)];
    tap.a = j0 / factor;
    tap.b = j1 / factor;
    // Rounding can lift a fraction just under 1 to the full 256, which means source b alone.
    if (w >= 256) {
      tap.a = tap.b;
      w = 0;
    }
    // Zero marks a plain copy, which lets draw use memcpy for whole rows.
    tap.w = tap.a == tap.b ? 0 : w;
  }
  return result;
}

void SharpScaler::resampleRow(const Frame& frame, int row) {
  const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(row * frame.width);
  std::uint32_t* out = rows_.data() + static_cast<std::size_t>(row) * xs_.size();
  for (std::size_t x = 0; x < xs_.size(); ++x) {
    const Tap& t = xs_[x];
    out[x] = blend(in[t.a], in[t.b], t.w);
  }
}

RowBand SharpScaler::draw(const Frame& frame, std::uint32_t* out, int outW, int outH, int pitch,
                          bool full) {
  if (frame.width <= 0 || frame.height <= 0 || outW <= 0 || outH <= 0) return {};
  // outW_ and outH_ start at 0, so the first draw always counts as reshaped.
  const bool reshaped = outW != outW_ || outH != outH_ || frame.width != previous_.width ||
                        frame.height != previous_.height;
  if (reshaped) {
    layout_ = layoutFor(outW, outH, frame.width, frame.height);
    outW_ = outW;
    outH_ = outH;
    xs_ = taps(layout_.picture.w, frame.width, layout_.scaleX);
    ys_ = taps(layout_.picture.h, frame.height, layout_.scaleY);
    rows_.assign(static_cast<std::size_t>(frame.height) * xs_.size(), 0);
    full = true;
  }
  // The frame rows that changed.
  int firstRow = 0, lastRow = frame.height - 1;
  if (!full) {
    const auto rowDiffers = [&](int y) {
      const auto offset = static_cast<std::ptrdiff_t>(y * frame.width);
      return !std::equal(frame.pixels.begin() + offset, frame.pixels.begin() + offset + frame.width,
                         previous_.pixels.begin() + offset);
    };
    while (firstRow <= lastRow && !rowDiffers(firstRow)) ++firstRow;
    // From here on firstRow is known to differ, so the backward search needs no bound of its own.
    if (firstRow > lastRow) return {};
    while (!rowDiffers(lastRow)) --lastRow;
  }
  for (int y = firstRow; y <= lastRow; ++y) resampleRow(frame, y);
  // Kept only after the comparison above, which needs the older pixels.
  previous_ = frame;

  const Rect& r = layout_.picture;
  RowBand band;
  // Only a full draw blackens the margins. A partial one relies on `out` still holding the
  // previous picture, so a caller with a fresh buffer must pass `full`.
  if (full) {
    for (int y = 0; y < outH; ++y) {
      std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * pitch;
      if (y < r.y || y >= r.y + r.h) {
        std::fill(line, line + outW, 0u);
      } else {
        std::fill(line, line + r.x, 0u);
        std::fill(line + r.x + r.w, line + outW, 0u);
      }
    }
    band = {0, outH};
  }
  const auto width = static_cast<std::size_t>(r.w);
  int firstOut = -1, lastOut = -1;
  for (int y = 0; y < r.h; ++y) {
    const Tap& t = ys_[static_cast<std::size_t>(y)];
    // One changed source row is enough: the other is still in rows_ from an earlier draw.
    const bool touched = (t.a >= firstRow && t.a <= lastRow) || (t.b >= firstRow && t.b <= lastRow);
    if (!touched) continue;
    if (firstOut < 0) firstOut = y;
    lastOut = y;
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(r.y + y) * pitch + r.x;
    const std::uint32_t* upper = rows_.data() + static_cast<std::size_t>(t.a) * width;
    if (t.w == 0) {
      std::memcpy(line, upper, width * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* lower = rows_.data() + static_cast<std::size_t>(t.b) * width;
      for (std::size_t x = 0; x < width; ++x) line[x] = blend(upper[x], lower[x], t.w);
    }
  }
  // Source rows never decrease from one output row to the next, so the touched rows form one band.
  if (!full && firstOut >= 0) band = {r.y + firstOut, lastOut - firstOut + 1};
  return band;
}

}  // namespace zr::frontend
