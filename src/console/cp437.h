#pragma once
// Code page 437: every code 0-255 is a glyph, with its Unicode character (1-31 and 127 are the
// symbols the PC shows for them: 19 is U+203C, 24 is U+2191, 26 is U+2192; 0 shows as a blank).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

char32_t cp437ToUnicode(std::uint8_t code);
// The CP437 code of a Unicode character, or -1 if code page 437 has none.
int unicodeToCp437(char32_t character);
// The CP437 code a typed character is taken as: its own, or for a letter the code page lacks the
// nearest letter it has (its base letter without the accent: Ł is L, ő is o); -1 for other
// characters the code page lacks.
int typedToCp437(char32_t character);
// Appends one Unicode character to a text in UTF-8.
void appendUtf8(std::string& out, char32_t character);
// A CP437 text as UTF-8, every byte shown as its glyph.
std::string cp437ToUtf8(std::string_view text);
// The CP437 codes of a UTF-8 text, in order: typed text as the PC keyboard delivers it, each
// character as typedToCp437 takes it. Characters that code page 437 lacks (letters aside), and
// bytes that are not well-formed UTF-8, are left out.
std::vector<std::uint8_t> utf8ToCp437(std::string_view utf8);

}  // namespace zr
