/*
 * Decodes UTF-8 one character at a time and maps each to its code, dropping whatever fails either
 * step. The decoder moves forward by at least one byte on every call, which is what ends the loop.
 */
#include "frontend/core_key_text.h"

#include "console/cp437.h"

namespace zr::frontend {

namespace {

// Decodes the character at `at`, moving past it; returns -1 (after skipping one byte) when the
// bytes there do not form a well-formed character.
long nextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  char32_t c = 0;
  // The smallest value that needs this length; anything lower is an overlong form. C0 80 decodes
  // to 0, below 0x80, and is refused.
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return -1;
  }
  if (at + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
    ++at;
    return -1;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so in E2 41 42 the two letters after it are still read.
      ++at;
      return -1;
    }
    // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return static_cast<long>(c);
}

}  // namespace

std::vector<std::uint8_t> textToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const long c = nextCharacter(utf8, at);
    if (c < 0) continue;
    const int code = unicodeToCp437(static_cast<char32_t>(c));
    if (code >= 0) codes.push_back(static_cast<std::uint8_t>(code));
  }
  return codes;
}

}  // namespace zr::frontend
