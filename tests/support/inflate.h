#pragma once
// A zlib stream taken apart again, for tests of what is sent compressed: stored blocks and blocks
// of the fixed codes (the ones the terminal's compressor writes); dynamic codes, a bad header or a
// wrong check are an error.

#include <optional>
#include <string>
#include <string_view>

namespace zr::testing {

// The bytes; none, with the reason in `error`, when the stream is not one this takes apart.
std::optional<std::string> inflateZlib(std::string_view stream, std::string& error);

}  // namespace zr::testing
