#include "frontend/core_key_text.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

using Codes = std::vector<std::uint8_t>;

TEST(TextToCp437, MapsTypedCharactersToTheirCodes) {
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
  for (const Case& c : cases) EXPECT_EQ(textToCp437(c.utf8), c.codes) << "text \"" << c.utf8 << '"';
}

}  // namespace
}  // namespace zr::frontend
