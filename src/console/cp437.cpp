#include "console/cp437.h"

#include <array>
#include <string_view>

namespace zr {

namespace {

// The glyph of every code. 0 shows as a blank; 1-31 and 127 are the PC's symbols for the control
// codes.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 32-127
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 128-255
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Characters often written for a glyph in place of its own: Greek beta for the sharp s, Greek mu
// for the micro sign, the ohm sign for omega.
struct Alias {
  char32_t character;
  std::uint8_t code;
};
constexpr std::array<Alias, 3> kAliases = {{{0x03B2, 225}, {0x03BC, 230}, {0x2126, 234}}};

// The base letter of every letter of U+00C0-U+017F, its accent or stroke taken away ('*': none,
// a sign that is no letter). Letters without a base letter of their own take the one they are
// written with in plain Latin letters: Ð and Þ are D and T, Æ and Œ their first letter.
constexpr std::string_view kBaseLetters =
    "AAAAAAACEEEEIIII"   // U+00C0
    "DNOOOOO*OUUUUYTs"   // U+00D0
    "aaaaaaaceeeeiiii"   // U+00E0
    "dnooooo*ouuuuyty"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "DdEeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "IiIiJjKkkLlLlLlL"   // U+0130
    "lLlNnNnNnnNnOoOo"   // U+0140
    "OoOoRrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
constexpr char32_t kFirstFolded = 0x00C0;
static_assert(kBaseLetters.size() == 0x0180 - kFirstFolded);

// Letters past that range typed often enough to be worth a fold: the Romanian comma-below letters.
constexpr std::array<Alias, 4> kMoreLetters = {
    {{0x0218, 'S'}, {0x0219, 's'}, {0x021A, 'T'}, {0x021B, 't'}}};

// Decodes the character at `at`, moving past it; returns -1 (after skipping one byte) when the
// bytes there do not form a well-formed character.
long nextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  char32_t c = 0;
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
      ++at;
      return -1;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return static_cast<long>(c);
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
  return kGlyphs[code];
}

int unicodeToCp437(char32_t character) {
  // ASCII, control codes included, is the first half of the code page.
  if (character < 0x80) return static_cast<int>(character);
  for (int code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    if (kGlyphs[static_cast<std::size_t>(code)] == character) return code;
  }
  for (const Alias& alias : kAliases) {
    if (alias.character == character) return alias.code;
  }
  return -1;
}

int typedToCp437(char32_t character) {
  if (const int code = unicodeToCp437(character); code >= 0) return code;
  if (character >= kFirstFolded && character - kFirstFolded < kBaseLetters.size()) {
    const char base = kBaseLetters[character - kFirstFolded];
    return base == '*' ? -1 : base;
  }
  for (const Alias& letter : kMoreLetters) {
    if (letter.character == character) return letter.code;
  }
  return -1;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::vector<std::uint8_t> utf8ToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const long c = nextCharacter(utf8, at);
    if (c < 0) continue;
    const int code = typedToCp437(static_cast<char32_t>(c));
    if (code >= 0) codes.push_back(static_cast<std::uint8_t>(code));
  }
  return codes;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace zr
