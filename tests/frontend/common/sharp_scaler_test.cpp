#include "frontend/common/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zr::frontend {
namespace {

// A frame whose neighbouring pixels all differ: every edge is a place where scaling could go wrong.
Frame patterned(int width) {
  Frame frame;
  frame.width = width;
  frame.height = kFrameHeight;
  frame.pixels.resize(static_cast<std::size_t>(width * kFrameHeight));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.pixels[static_cast<std::size_t>(y * width + x)] =
          kCgaColours[static_cast<std::size_t>((x + 3 * y) % 16)];
    }
  }
  return frame;
}

struct Output {
  int w, h;
  std::vector<std::uint32_t> pixels;
  Output(int width, int height)
      : w(width), h(height), pixels(static_cast<std::size_t>(width * height), 0x123456) {}
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
};

TEST(SharpScaler, CentreOfEverySourcePixelShowsItsExactColour) {
  struct Case {
    int outW, outH, frameW;
  };
  const Case cases[] = {
      {1056, 792, 352}, {1600, 900, 352},  {1920, 1080, 704}, {2112, 1584, 704},
      {800, 1000, 352}, {3840, 2160, 352}, {1056, 792, 704}};  // 80 columns in the window at
                                                               // 3x: 1.5 across
  for (const Case& c : cases) {
    const Frame frame = patterned(c.frameW);
    Output out(c.outW, c.outH);
    SharpScaler scaler;
    scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, true);
    const Rect r = scaler.layout().picture;
    const std::string name = std::to_string(c.outW) + "x" + std::to_string(c.outH);
    int wrong = 0;
    for (int fy = 0; fy < frame.height; ++fy) {
      for (int fx = 0; fx < frame.width; ++fx) {
        const int x = r.x + static_cast<int>((fx + 0.5) * r.w / frame.width);
        const int y = r.y + static_cast<int>((fy + 0.5) * r.h / frame.height);
        if (out.at(x, y) != frame.at(fx, fy)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << name;
    // Black around the 4:3 picture.
    if (r.x > 0) {
      EXPECT_EQ(out.at(r.x - 1, out.h / 2), 0u) << name;
    }
    if (r.y > 0) {
      EXPECT_EQ(out.at(out.w / 2, r.y - 1), 0u) << name;
    }
  }
}

TEST(SharpScaler, EveryRowAndColumnOfPixelsIsTheSameSize) {
  // Stripes one pixel wide across and down; at 3.0 x 3.6 each stripe is 3 columns wide and 3 or 4
  // lines high, with at most one blended line at each edge, never more.
  Frame frame;
  frame.width = 352;
  frame.height = kFrameHeight;
  frame.pixels.resize(352 * kFrameHeight);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      frame.pixels[static_cast<std::size_t>(y * 352 + x)] = ((x + y) % 2 == 0) ? 0xFFFFFF : 0;
    }
  }
  Output out(1056, 792);
  SharpScaler scaler;
  scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, true);
  // Runs of one colour along a line of the output: {length, blended}.
  const auto runs = [&](bool across) {
    std::vector<std::pair<int, bool>> found;
    const int n = across ? out.w : out.h;
    const auto at = [&](int i) { return across ? out.at(i, 400) : out.at(500, i); };
    int run = 1;
    for (int i = 1; i <= n; ++i) {
      if (i < n && at(i) == at(i - 1)) {
        ++run;
        continue;
      }
      const std::uint32_t c = at(i - 1);
      found.push_back({run, c != 0 && c != 0xFFFFFF});
      run = 1;
    }
    return found;
  };
  for (const auto& [length, blended] : runs(true)) {
    EXPECT_EQ(length, 3);
    EXPECT_FALSE(blended);
  }
  int shortest = 100, longest = 0;
  for (const auto& [length, blended] : runs(false)) {
    if (blended) {
      EXPECT_EQ(length, 1);  // one blended line at most between two rows
    } else {
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
  }
  EXPECT_GE(shortest, 2);
  EXPECT_LE(longest, 4);
}

TEST(SharpScaler, BetweenOneAndTwoOutputPixelsPerPixelEveryColumnStaysSharp) {
  // 80 columns in the window at 3x: 1.5 output columns per frame column. Columns one pixel wide in
  // two colours: every frame column shows its exact colour in an output column of its own, and a
  // blended output column only ever stands between two exact ones, never two in a row.
  Frame frame;
  frame.width = 704;
  frame.height = kFrameHeight;
  frame.pixels.resize(704 * kFrameHeight);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    frame.pixels[i] = (i % 704) % 2 == 0 ? 0xFFFFFF : 0;
  }
  Output out(1056, 792);
  SharpScaler scaler;
  scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, true);
  ASSERT_EQ(scaler.layout().picture, (Rect{0, 0, 1056, 792}));
  std::vector<bool> shown(704, false);
  int blendedPairs = 0;
  bool previousBlended = false;
  for (int x = 0; x < out.w; ++x) {
    const std::uint32_t c = out.at(x, 400);
    const bool blended = c != 0 && c != 0xFFFFFF;
    if (blended && previousBlended) ++blendedPairs;
    previousBlended = blended;
    const int column = x * 704 / 1056;  // the frame column under this output column
    if (c == frame.at(column, 0)) shown[static_cast<std::size_t>(column)] = true;
  }
  EXPECT_EQ(blendedPairs, 0) << "blended output columns side by side";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0)
      << "frame columns that no output column shows exactly";
}

TEST(SharpScaler, RedrawsOnlyTheRowsThatChanged) {
  Frame frame = patterned(704);
  Output out(1056, 792);
  SharpScaler scaler;
  const RowBand first = scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, false);
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(first.count, 792);  // the first frame is drawn whole

  EXPECT_TRUE(scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, false).empty());

  // Frame rows 50-57 change (one text row): about 8 x 3.6 output lines, and the result is exactly
  // what drawing the new frame whole gives.
  for (int y = 50; y < 58; ++y) {
    for (int x = 100; x < 108; ++x) frame.pixels[static_cast<std::size_t>(y * 704 + x)] = 0xFF55FF;
  }
  const RowBand band = scaler.draw(frame, out.pixels.data(), out.w, out.h, out.w, false);
  EXPECT_GE(band.first, 178);
  EXPECT_LE(band.first + band.count, 210);
  EXPECT_GT(band.count, 28);
  Output whole(1056, 792);
  SharpScaler fresh;
  fresh.draw(frame, whole.pixels.data(), whole.w, whole.h, whole.w, true);
  EXPECT_EQ(out.pixels, whole.pixels);

  // A new output size draws everything again.
  Output bigger(1200, 900);
  const RowBand all = scaler.draw(frame, bigger.pixels.data(), bigger.w, bigger.h, bigger.w, false);
  EXPECT_EQ(all.count, 900);
}

TEST(SharpScaler, WritesWithinThePitch) {
  const Frame frame = patterned(352);
  const int pitch = 400;  // the buffer is wider than the output
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(pitch * 264), 0xABCDEF);
  SharpScaler scaler;
  scaler.draw(frame, buffer.data(), 352, 264, pitch, true);
  for (int y = 0; y < 264; ++y) {
    for (int x = 352; x < pitch; ++x) {
      ASSERT_EQ(buffer[static_cast<std::size_t>(y * pitch + x)], 0xABCDEFu) << x << "," << y;
    }
  }
  EXPECT_EQ(buffer[0], frame.at(0, 0));
  EXPECT_EQ(buffer[static_cast<std::size_t>(263 * pitch + 351)], frame.at(351, 219));
}

}  // namespace
}  // namespace zr::frontend
