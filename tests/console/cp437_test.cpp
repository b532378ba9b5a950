#include "console/cp437.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Cp437, GlyphsOfChosenCodes) {
  struct Case {
    int code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {13, U'♪'},  {10, U'◙'},
      {19, U'‼'},       {24, U'↑'},  {26, U'→'},  {31, U'▼'},  {32, U' '},  {65, U'A'},
      {126, U'~'},      {127, U'⌂'}, {128, U'Ç'}, {158, U'₧'}, {160, U'á'}, {176, U'░'},
      {179, U'│'},      {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {191, U'┐'}, {192, U'└'},
      {196, U'─'},      {200, U'╚'}, {201, U'╔'}, {203, U'╦'}, {205, U'═'}, {217, U'┘'},
      {218, U'┌'},      {219, U'█'}, {224, U'α'}, {225, U'ß'}, {236, U'∞'}, {254, U'■'},
      {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST(Cp437, EveryGlyphButTheBlankOfZeroMapsBack) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))), code)
        << "code " << code;
  }
  EXPECT_EQ(unicodeToCp437(U' '), 32);
}

TEST(Cp437, ReverseOfOtherCharacters) {
  struct Case {
    char32_t character;
    int code;
  };
  const Case cases[] = {
      {U'\0', 0},  {U'\r', 13}, {U'\x7F', 127}, {U'β', 225},
      {U'μ', 230}, {U'€', -1},  {U'中', -1},    {U'\U0001F600', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicodeToCp437(c.character), c.code)
        << "U+" << std::hex << static_cast<unsigned>(c.character);
  }
}

TEST(Cp437, TextAsUtf8) {
  EXPECT_EQ(cp437ToUtf8(""), "");
  EXPECT_EQ(cp437ToUtf8("far\xA0"), "far\u00E1");
  EXPECT_EQ(cp437ToUtf8("\x13 A\x01"), "\u203C A\u263A");
  EXPECT_EQ(cp437ToUtf8(std::string_view("\0\xC9\xFF", 3)), " \u2554\u00A0");
  EXPECT_EQ(cp437ToUtf8("\xE6"), "\u00B5");
}

using Codes = std::vector<std::uint8_t>;

TEST(Utf8ToCp437, MapsTypedCharactersToTheirCodes) {
  struct Case {
    const char* utf8;
    Codes codes;
  };
  const Case cases[] = {
      {"a", {97}},
      {"Z 9", {90, 32, 57}},
      {"\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9",
       {133, 138, 130, 141, 149, 151}},  // àèéìòù
      {"\xC2\xA3", {156}},               // £
      {"\xE2\x82\xAC", {}},              // € has no code in code page 437
      {"x\xE2\x82\xACy", {120, 121}},
      {"\xF0\x9F\x98\x80", {}},  // an emoji: left out
      {"\xC3", {}},              // cut short
      {"\xA8q", {113}},          // a stray continuation byte
      {"\xC0\xAF", {}},          // an overlong form
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.codes) << "text \"" << c.utf8 << '"';
}

}  // namespace
}  // namespace zr
