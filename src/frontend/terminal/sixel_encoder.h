#pragma once
// Pixels as a sixel image: bands of six pixel rows, each band one pass per colour that is in it
// (the sixels of that colour, a run of the same sixel written as its count), colours as registers
// given in percent.
// Pixels of other colours than the palette's are drawn in the nearest of them. The image is
// transparent where it sets no pixel, so a band's last rows beyond the image's height leave the
// terminal's picture as it was.

#include <array>
#include <cstdint>
#include <string>

namespace zr::frontend::terminal {

using SixelPalette = std::array<std::uint32_t, 4>;  // 0xRRGGBB

struct PixelRect {
  const std::uint32_t* pixels = nullptr;  // the rectangle's top-left pixel, 0xRRGGBB
  int pitch = 0;                          // pixels from one row to the next
  int width = 0;
  int height = 0;
};

// Appends the image as one device control string (DCS q ... ST), at the terminal's cursor.
void appendSixel(const PixelRect& rect, const SixelPalette& palette, std::string& out);

// The register of the palette colour nearest to `colour`.
int nearestRegister(const SixelPalette& palette, std::uint32_t colour);

}  // namespace zr::frontend::terminal
