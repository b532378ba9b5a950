// The one table of PC keys that every front end maps its keys to.
#include "frontend/common/pc_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/keys.h"

namespace zr::frontend {
namespace {

// insert reports false for a name already in the set, which is how a duplicate shows. Names must
// be unique because findPcKey looks keys up by them.
TEST(PcKeys, NamesAreUniqueAndEveryKeyHasACode) {
  std::set<std::string_view> names;
  for (const PcKey& key : kPcKeys) {
    EXPECT_TRUE(names.insert(key.name).second) << "twice: " << key.name;
    EXPECT_GE(key.scanCode, 1) << key.name;
    EXPECT_LE(key.scanCode, 88) << key.name;
  }
  // An unknown name gives a null pointer, so callers have to check before using the key.
  EXPECT_EQ(findPcKey("Hyper"), nullptr);
}

TEST(PcKeys, KeysByName) {
  struct Case {
    std::string_view name;
    KeyPress unshifted, shifted;
  };
  // Shift+Tab has no character, only its scan code. Home and Keypad 7 share scan code 71, so a
  // scan code does not identify a key. pressOf gives '7' for the keypad key with no Num Lock in
  // the shift state, whereas PcKeyboard::tap gives character 0 there: Num Lock is not decided
  // here.
  const Case cases[] = {
      {.name = "Esc", .unshifted = {27, 1, 0}, .shifted = {27, 1, shift::leftShift}},
      {.name = "A", .unshifted = {'a', 30, 0}, .shifted = {'A', 30, shift::leftShift}},
      {.name = "1", .unshifted = {'1', 2, 0}, .shifted = {'!', 2, shift::leftShift}},
      {.name = "Tab", .unshifted = {9, 15, 0}, .shifted = {0, 15, shift::leftShift}},
      {.name = "Enter", .unshifted = {13, 28, 0}, .shifted = {13, 28, shift::leftShift}},
      {.name = "F2", .unshifted = {0, 60, 0}, .shifted = {0, 60, shift::leftShift}},
      {.name = "Home", .unshifted = {0, 71, 0}, .shifted = {0, 71, shift::leftShift}},
      {.name = "Keypad 7", .unshifted = {'7', 71, 0}, .shifted = {0, 71, shift::leftShift}},
      {.name = "Space", .unshifted = {' ', 57, 0}, .shifted = {' ', 57, shift::leftShift}},
  };
  for (const Case& c : cases) {
    const PcKey* key = findPcKey(c.name);
    // Ends the test on a missing key, before the pointer is used below.
    ASSERT_NE(key, nullptr) << c.name;
    EXPECT_EQ(pressOf(*key), c.unshifted) << c.name;
    EXPECT_EQ(pressOf(*key, shift::leftShift), c.shifted) << c.name;
  }
  // The tests' own key constants are the table's presses.
  EXPECT_EQ(pressOf(pcKey("Enter")), testing::keys::enter);
  // If these drifted from the table, tests that use the constants would press keys that no front
  // end gives.
  EXPECT_EQ(pressOf(pcKey("Esc")), testing::keys::escape);
  EXPECT_EQ(pressOf(pcKey("Backspace")), testing::keys::backspace);
  EXPECT_EQ(pressOf(pcKey("F12")), testing::keys::f(12));
}

TEST(PcKeys, TheKeyThatTypesACharacter) {
  struct Case {
    std::uint8_t character;
    std::string_view key;  // empty: no key types it
    bool shift;
  };
  // Character 0 must find nothing: keys such as F2 carry 0 in the table for having no character,
  // and a plain search would stop at one of them.
  const Case cases[] = {
      {.character = 'a', .key = "A", .shift = false},
      {.character = 'A', .key = "A", .shift = true},
      {.character = '7', .key = "7", .shift = false},  // the main block before the keypad
      {.character = '*', .key = "8", .shift = true},
      {.character = '+', .key = "=", .shift = true},
      {.character = '|', .key = "\\", .shift = true},
      {.character = 13, .key = "Enter", .shift = false},
      {.character = 8, .key = "Backspace", .shift = false},
      {.character = 27, .key = "Esc", .shift = false},
      {.character = 138, .key = "", .shift = false},  // è: no key of the US layout
      {.character = 0, .key = "", .shift = false},
  };
  for (const Case& c : cases) {
    const auto typing = keyTyping(c.character);
    if (c.key.empty()) {
      EXPECT_FALSE(typing.has_value()) << int{c.character};
      // There is no key to look at, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(typing.has_value()) << int{c.character};
    EXPECT_EQ(typing->key->name, c.key) << int{c.character};
    EXPECT_EQ(typing->shift, c.shift) << int{c.character};
  }
  // Every printable ASCII character has a key, and that key types it back.
  for (int c = 32; c < 127; ++c) {
    // Runs from the space, 32, to the tilde, 126; 127 is a control code and is left out.
    const auto typing = keyTyping(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(typing.has_value()) << c;
    const PcKey& key = *typing->key;
    // Goes back from the key to the character: for '*' the key is 8 with shift, and its shifted
    // character must be '*' again.
    EXPECT_EQ(typing->shift ? key.shifted : key.character, c) << c;
  }
}

}  // namespace
}  // namespace zr::frontend
