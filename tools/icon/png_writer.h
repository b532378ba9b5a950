#pragma once
// A PNG encoder with no outside library: an indexed-colour image (1, 2, 4 or 8 bits a pixel, the
// fewest that hold the palette) whose zlib stream is made of stored deflate blocks. The pictures it
// is for are small and of four colours, so leaving them uncompressed costs little.

#include <cstdint>
#include <string>
#include <string_view>

#include "icon/picture.h"

namespace zr::tools {

// The checksums PNG and zlib use: CRC-32 (ISO 3309, of each chunk's type and data) and Adler-32 (of
// the uncompressed stream).
std::uint32_t crc32(std::string_view bytes);
std::uint32_t adler32(std::string_view bytes);

// The bits a pixel takes for a palette of `colours` entries: 1, 2, 4 or 8.
int bitsPerPixel(std::size_t colours);

// The whole PNG file. The picture must have a palette of 1 to 256 colours and indices within it.
std::string encodePng(const Picture& picture);

}  // namespace zr::tools
