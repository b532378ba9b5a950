/*
 * Samples a picture once at the centre of each screen pixel, snaps the sample to the nearest CGA
 * colour and counts those that differ from the colour the screen gives that pixel.
 */
#include "support/cga_match.h"

#include "frontend/common/cga_look.h"

namespace zr::testing {

std::uint32_t nearestCga(std::uint32_t colour) {
  std::uint32_t best = 0;
  long bestDistance = -1;
  for (const std::uint32_t cga : frontend::kCgaColours) {
    long distance = 0;
    for (const int shift : {16, 8, 0}) {
      const long d =
          static_cast<long>((cga >> shift) & 0xFF) - static_cast<long>((colour >> shift) & 0xFF);
      distance += d * d;
    }
    // The negative start value takes the first colour; on a tie the earlier one stays.
    if (bestDistance < 0 || distance < bestDistance) {
      best = cga;
      bestDistance = distance;
    }
  }
  return best;
}

int pixelsNotShown(const std::function<std::uint32_t(int x, int y)>& pixelAt, int left, int top,
                   int width, int height, const ScreenState& screen) {
  int wrong = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      // With 320 screen pixels across a 640-wide picture, x = 0 samples column 1 and x = 319
      // column 639.
      const int px = left + (2 * x + 1) * width / (2 * kPixelWidth);
      const int py = top + (2 * y + 1) * height / (2 * kPixelHeight);
      const std::uint32_t expected = frontend::graphicsColour(
          screen, screen.pixels[static_cast<std::size_t>(y * kPixelWidth + x)]);
      wrong += nearestCga(pixelAt(px, py)) != expected;
    }
  }
  return wrong;
}

}  // namespace zr::testing
