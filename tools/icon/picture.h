#pragma once
// A picture of few colours: one palette index per pixel, row-major, and the palette as 0xRRGGBB.

#include <cstdint>
#include <vector>

namespace zr::tools {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;    // width * height palette indices
  std::vector<std::uint32_t> palette;  // 1 to 256 colours

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace zr::tools
