/*
 * Checks the mapping between code page 437 and Unicode in both directions, from single glyphs to
 * whole UTF-8 strings. The display direction gives a glyph for each code, and the strict reverse
 * answers -1 for a character without one. Typed input goes through a more lenient reverse that
 * falls back to a plain letter, and the UTF-8 reader leaves out what still has no code. The tables
 * hold expected values only, and no state passes from one test to the next.
 */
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

// Codes 0 and 32 both show as a blank, and the blank maps back to 32, so the loop starts at 1.
// Code 255 is a no-break space, a different character, and does map back.
TEST(Cp437, EveryGlyphButTheBlankOfZeroMapsBack) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))), code)
        << "code " << code;
  }
  EXPECT_EQ(unicodeToCp437(U' '), 32);
}

// Control characters keep their own numbers, although code 13 is displayed as a note. Look-alikes
// share a code: Greek beta gives 225, whose glyph is the sharp s, and Greek mu gives 230, whose
// glyph is the micro sign.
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
  // The explicit length of 3 is needed because the text starts with a zero byte, at which a plain
  // C string would end.
  EXPECT_EQ(cp437ToUtf8(std::string_view("\0\xC9\xFF", 3)), " \u2554\u00A0");
  EXPECT_EQ(cp437ToUtf8("\xE6"), "\u00B5");
}

// A character with its own code keeps it, as U+00C9 gives 144; only a letter without one is
// reduced, as U+00C1 gives a plain A.
TEST(TypedToCp437, LettersTheCodePageLacksBecomeTheirNearestLetter) {
  struct Case {
    char32_t character;
    int code;
  };
  const Case cases[] = {
      {U'a', 'a'},
      {U'\r', 13},
      {U'\u00E9', 130},  // é stays é
      {U'\u00C9', 144},
      {U'\u00C4', 142},  // É and Ä too
      {U'\u00C1', 'A'},
      {U'\u00CA', 'E'},
      {U'\u00D5', 'O'},
      {U'\u00DD', 'Y'},
      {U'\u0178', 'Y'},
      {U'\u0141', 'L'},
      {U'\u0142', 'l'},
      {U'\u00D8', 'O'},
      {U'\u00F8', 'o'},
      {U'\u0110', 'D'},
      {U'\u0111', 'd'},
      {U'\u00D0', 'D'},
      {U'\u00DE', 'T'},
      {U'\u00FE', 't'},
      {U'\u0152', 'O'},
      {U'\u0153', 'o'},
      {U'\u0131', 'i'},
      {U'\u0130', 'I'},
      {U'\u0151', 'o'},
      {U'\u0170', 'U'},
      {U'\u0107', 'c'},
      {U'\u010C', 'C'},
      {U'\u0161', 's'},
      {U'\u017D', 'Z'},
      {U'\u017F', 's'},
      {U'\u0105', 'a'},
      {U'\u011F', 'g'},
      {U'\u0219', 's'},
      {U'\u021A', 'T'},
      // Only letters: other signs the code page lacks stay out.
      {U'\u00D7', -1},
      {U'\u20AC', -1},
      {U'\u00A9', -1},
      {U'\u4E2D', -1},
      {U'\u0180', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typedToCp437(c.character), c.code)
        << "U+" << std::hex << static_cast<unsigned>(c.character);
  }
  // Every letter of Latin-1 and Latin Extended-A is typed as a letter of the code page.
  for (char32_t c = 0x00C0; c < 0x0180; ++c) {
    if (c == 0x00D7 || c == 0x00F7) continue;  // the signs of multiplication and division
    // Only the absence of -1 is checked here; the table above pins the actual letters.
    const int code = typedToCp437(c);
    EXPECT_GE(code, 0) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

using Codes = std::vector<std::uint8_t>;

// Malformed bytes produce no code and do not swallow sound text after them: a stray 0xA8 before q
// still yields 113.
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
      {"\xC5\x81ukasz", {'L', 'u', 'k', 'a', 's', 'z'}},        // Łukasz
      {"\xC3\x98ystein", {'O', 'y', 's', 't', 'e', 'i', 'n'}},  // Øystein
      {"100\xE2\x82\xAC", {'1', '0', '0'}},                     // 100€: the euro is no letter
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp437(c.utf8), c.codes) << "text \"" << c.utf8 << '"';
}

}  // namespace
}  // namespace zr
