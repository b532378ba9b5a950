#pragma once
// Typed text as the PC keyboard delivers it: each character as its code page 437 code.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zr::frontend {

// The CP437 codes of a UTF-8 text, in order. Characters that code page 437 lacks, and bytes that
// are not well-formed UTF-8, are left out.
std::vector<std::uint8_t> textToCp437(std::string_view utf8);

}  // namespace zr::frontend
