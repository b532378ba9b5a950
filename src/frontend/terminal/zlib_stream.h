#pragma once
// Bytes compressed as a zlib stream (RFC 1950, one deflate block of RFC 1951 with its fixed
// codes), for kitty's compressed pixels. Made for pictures of few colours: a match is looked for at
// the last place the next three bytes were seen, at the pixel before and at the row above, and the
// longest is taken. No outside library.

#include <string>
#include <string_view>

namespace zr::frontend::terminal {

// `row` is the distance to the bytes of the row above (0: none).
std::string zlibCompress(std::string_view bytes, int row);

}  // namespace zr::frontend::terminal
