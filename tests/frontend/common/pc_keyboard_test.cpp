/*
 * Checks how key events become the presses a PC would have given: a character, a scan code and a
 * shift state. Most tests drive a PcKeyboard, which keeps state between events, above all the code
 * being composed with Alt and the keypad, so key downs and key ups must arrive in order.
 * pcKeyPress is tested by itself for Ctrl, typedPresses for text that arrives after its key, and
 * usLayoutPresses for pasted text.
 */
#include "frontend/common/pc_keyboard.h"

#include <gtest/gtest.h>

#include "support/keys.h"

namespace zr::frontend {
namespace {

using Presses = std::vector<KeyPress>;

// Builds the modifiers from a PC shift state. AltGr is set apart from it, because it must be told
// from a plain Ctrl+Alt.
KeyModifiers held(std::uint8_t shiftState, bool altGr = false) {
  KeyModifiers m = modifiersOf(shiftState);
  m.altGr = altGr;
  return m;
}

// A key of the table tapped by itself, as a touch key is: pressed and let go, no repeat.
TEST(PcKeyboard, ATappedKeyTypesTheTablesCharacter) {
  struct Case {
    const char* name;
    std::string_view key;
    std::uint8_t shiftState;
    Presses presses;
  };
  // Character 0 marks a key that gives only its scan code, such as F1. Shift and Caps Lock cancel
  // out for letters, Ctrl+Z gives 26 because Z is the 26th letter, and keypad 7 keeps scan code 71
  // with or without Num Lock while its character changes. A shift key alone gives no press.
  const Case cases[] = {
      {"a", "A", 0, {{'a', 30, 0}}},
      {"Shift+A", "A", shift::leftShift, {{'A', 30, shift::leftShift}}},
      {"A with Caps Lock", "A", shift::capsLock, {{'A', 30, shift::capsLock}}},
      {"Shift+A with Caps Lock",
       "A",
       shift::leftShift | shift::capsLock,
       {{'a', 30, shift::leftShift | shift::capsLock}}},
      {"digit 7", "7", 0, {{'7', 8, 0}}},
      {"Shift+7", "7", shift::rightShift, {{'&', 8, shift::rightShift}}},
      {"space", "Space", 0, {{' ', 57, 0}}},
      {"Enter", "Enter", 0, {{13, 28, 0}}},
      {"Esc", "Esc", 0, {{27, 1, 0}}},
      {"Backspace", "Backspace", 0, {{8, 14, 0}}},
      {"F1", "F1", 0, {{0, 59, 0}}},
      {"F6", "F6", 0, {{0, 64, 0}}},
      {"Up", "Up", 0, {{0, 72, 0}}},
      {"keypad 7 with Num Lock", "Keypad 7", shift::numLock, {{'7', 71, shift::numLock}}},
      {"keypad 7 without Num Lock", "Keypad 7", 0, {{0, 71, 0}}},
      {"Ctrl+Z", "Z", shift::ctrl, {{26, 44, shift::ctrl}}},
      {"Ctrl+Break", "Pause", shift::ctrl, {{0, 70, shift::ctrl}}},
      {"Alt+S", "S", shift::alt, {{0, 31, shift::alt}}},
      {"a shift key alone", "Left Shift", shift::leftShift, {}},
  };
  for (const Case& c : cases) {
    // A new keyboard for each row, so that no state is carried from one key to the next.
    PcKeyboard keyboard;
    EXPECT_EQ(keyboard.tap(pcKey(c.key), modifiersOf(c.shiftState)), c.presses) << c.name;
  }
}

TEST(PcKeyboard, AltEnterIsACommandNotAPress) {
  PcKeyboard keyboard;
  const auto result = keyboard.keyDown({pcKey("Enter"), held(shift::alt), false, ""});
  EXPECT_EQ(result.command, PcKeyboard::Command::toggleFullscreen);
  EXPECT_FALSE(result.press);
  EXPECT_TRUE(result.always);
  // The same keys with the third field true give no command, so the screen is not toggled a second
  // time.
  EXPECT_EQ(keyboard.keyDown({pcKey("Enter"), held(shift::alt), true, ""}).command,
            PcKeyboard::Command::none);
  EXPECT_EQ(keyboard.tap(pcKey("Keypad Enter"), held(shift::alt)), Presses{});
}

TEST(PcKeyboard, AltWithKeypadDigitsComposesACodeGivenWhenAltIsLetGo) {
  PcKeyboard keyboard;
  // Num Lock is on as well, yet the digits must not be typed as digits while Alt is down.
  const KeyModifiers alt = held(shift::alt | shift::numLock);
  keyboard.keyDown({pcKey("Alt"), alt, false, ""});
  // The digits add up in decimal: 1, then 17, then 175. The text handed in is "1" for all three,
  // so the code has to come from the keys and not from their text.
  for (const std::string_view digit : {"Keypad 1", "Keypad 7", "Keypad 5"}) {
    const auto result = keyboard.keyDown({pcKey(digit), alt, false, "1"});
    EXPECT_FALSE(result.press) << digit;
    EXPECT_TRUE(result.always) << digit;
    EXPECT_FALSE(keyboard.keyUp(pcKey(digit), alt)) << digit;
  }
  // The composed press has scan code 0, as no single key made it, and the shift state left once
  // Alt is up.
  EXPECT_EQ(keyboard.keyUp(pcKey("Alt"), held(shift::numLock)), (KeyPress{175, 0, shift::numLock}));
  // Another key ends the composition; so does losing the keyboard.
  keyboard.keyDown({pcKey("Keypad 4"), alt, false, ""});
  // The 4 typed before this is dropped, so letting go of Alt gives nothing.
  keyboard.otherKeyDown();
  EXPECT_FALSE(keyboard.keyUp(pcKey("Alt"), {}));
  keyboard.keyDown({pcKey("Keypad 4"), alt, false, ""});
  keyboard.reset();
  EXPECT_FALSE(keyboard.keyUp(pcKey("Right Alt"), {}));
}

TEST(PcKeyboard, AKeyWhoseTextComesLaterAwaitsIt) {
  PcKeyboard keyboard;
  // Text of std::nullopt means that it is not known yet, unlike "", which says that there is none.
  const auto result = keyboard.keyDown({pcKey("["), held(shift::leftShift), false, std::nullopt});
  ASSERT_TRUE(result.press);
  EXPECT_TRUE(result.awaitsText);
  // The text below is é, Ł, € and ! in UTF-8. é becomes 130 and takes scan code 26 from the [ key,
  // Ł becomes its nearest letter L with scan code 0, and € is left out because the code page lacks
  // it.
  EXPECT_FALSE(result.tookItsText);
  // The key's press takes the first character; the rest come with no key and no Alt.
  EXPECT_EQ(
      typedPresses(result.press, "\xC3\xA9\xC5\x81\xE2\x82\xAC!", shift::leftShift | shift::alt),
      (Presses{{130, 26, shift::leftShift}, {'L', 0, shift::leftShift}, {'!', 0, 2}}));
  // AltGr types the layout's character: it is no Alt or Ctrl of the PC's.
  const auto altGr = keyboard.keyDown(
      {pcKey("["), held(shift::ctrl | shift::alt, true), false, "\xC3\xA8", U'\u00E8'});
  // è is 138 in the code page. The shift state is 0 although Ctrl and Alt were held, because AltGr
  // accounts for both.
  EXPECT_EQ(altGr.press, (KeyPress{138, 26, 0}));
  // A key that gave its own press takes its text with it.
  EXPECT_TRUE(keyboard.keyDown({pcKey("Tab"), {}, false, std::nullopt}).tookItsText);
}

TEST(PcKeyboard, CtrlGoesByTheLayoutsLetterAndThePlaceOfPunctuation) {
  struct Case {
    const char* name;
    std::string_view key;
    char32_t layoutCharacter;
    std::optional<KeyPress> press;
  };
  // A letter goes by what the layout types: z gives 26 even on the key at the US Y, which keeps
  // its own scan code 21. ü is not a letter from a to z, so that key counts as the US [ and gives
  // 27. Ctrl+1 has no code at all.
  const Case cases[] = {
      {"Ctrl+Z", "Z", U'z', KeyPress{26, 44, shift::ctrl}},
      {"Ctrl+Z on a German keyboard", "Y", U'z', KeyPress{26, 21, shift::ctrl}},
      {"Ctrl+Shift+A", "A", U'A', KeyPress{1, 30, shift::ctrl}},
      {"Ctrl+[", "[", U'\u00FC', KeyPress{27, 26, shift::ctrl}},
      {"Ctrl+2", "2", U'@', KeyPress{0, 3, shift::ctrl}},
      {"Ctrl+1", "1", U'1', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pcKeyPress({pcKey(c.key), held(shift::ctrl), false, "", c.layoutCharacter}).press,
              c.press)
        << c.name;
  }
}

// In the second text ♪ becomes character 13 with scan code 0; Enter is also 13 but has scan code
// 28, so the scan code is what tells them apart.
TEST(UsLayoutPresses, APastedTextIsTypedWithTheKeysOfAUsLayout) {
  using testing::keys::enter;
  // A carriage return with its line feed counts as one Enter, and so does a line feed alone.
  EXPECT_EQ(usLayoutPresses("Ciao\r\n2\n\tx"), (Presses{{'C', 46, shift::leftShift},
                                                        {'i', 23, 0},
                                                        {'a', 30, 0},
                                                        {'o', 24, 0},
                                                        enter,
                                                        {'2', 3, 0},
                                                        enter,
                                                        {9, 15, 0},
                                                        {'x', 45, 0}}));
  // Letters the code page lacks are their nearest letter with its key; other characters it has
  // come with no key; the rest, and control codes, are left out.
  EXPECT_EQ(usLayoutPresses("\xC5\x81\xC3\xA8\xE2\x82\xAC\x01\xE2\x99\xAA"),
            (Presses{{'L', 38, shift::leftShift}, {138, 0, 0}, {13, 0, 0}}));
}

}  // namespace
}  // namespace zr::frontend
