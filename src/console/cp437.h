#pragma once
// Code page 437: every code 0-255 is a glyph, with its Unicode character (1-31 and 127 are the
// symbols the PC shows for them: 19 is U+203C, 24 is U+2191, 26 is U+2192; 0 shows as a blank).

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

char32_t cp437ToUnicode(std::uint8_t code);
// The CP437 code of a Unicode character, or -1 if code page 437 has none.
int unicodeToCp437(char32_t character);
// A CP437 text as UTF-8, every byte shown as its glyph.
std::string cp437ToUtf8(std::string_view text);

}  // namespace zr
