#pragma once
// A screenshot read from an X server's screen kept in a file (Xvfb -fbdir: the XWD format), and a
// picture written as a PNG for a person to look at.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::testing {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row-major
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The screen in an XWD file of 24 or 32 bits per pixel; none when it cannot be read.
std::optional<Shot> readXwd(const std::string& path);

// Writes the shot's rectangle (from its top-left corner) as an RGB PNG; false when it cannot.
bool writePng(const Shot& shot, int width, int height, const std::string& path);

}  // namespace zr::testing
