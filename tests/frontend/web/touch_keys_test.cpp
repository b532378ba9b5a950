/*
 * Checks the three steps from a touch to the game's keyboard: which set of keys a screen calls
 * for, what a tap on a named key types, and what an input event of the text field types. Taps and
 * text both go through a PcKeyboard, and the expected tap is worked out by playing the same key on
 * a second one.
 */
#include "frontend/web/touch_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/common/pc_keys.h"

namespace zr::frontend {
namespace {

TEST(TouchKeys, ALineBeingTypedWantsTheLineKeysAndEveryOtherWaitTheMenuKeys) {
  // A new state has its cursor hidden, which is the menu case.
  ScreenState shown;
  EXPECT_EQ(touchKeySetFor(shown), TouchKeySet::menu);
  shown.cursorVisible = true;
  EXPECT_EQ(touchKeySetFor(shown), TouchKeySet::line);
  shown.mode = ScreenMode::graphics;  // whatever the screen, the cursor decides
  EXPECT_EQ(touchKeySetFor(shown), TouchKeySet::line);

  // The vectors are compared in order, so moving a key within its set fails here too.
  EXPECT_EQ(touchKeyNames(TouchKeySet::menu),
            (std::vector<std::string_view>{"F1", "F2", "S", "Esc"}));
  EXPECT_EQ(touchKeyNames(TouchKeySet::line),
            (std::vector<std::string_view>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "Backspace",
                                           "0", "Enter", "Esc", "Keyboard"}));
}

TEST(TouchKeys, AKeyTappedGivesTheWindowsPressOfItsKeyOnce) {
  for (const TouchKeySet set : {TouchKeySet::menu, TouchKeySet::line}) {
    for (const std::string_view name : touchKeyNames(set)) {
      SCOPED_TRACE(std::string(name));
      PcKeyboard keyboard;
      const std::vector<KeyPress> presses = touchKeyPresses(keyboard, name);
      // This name has no key press behind it, so the loop moves on before looking it up with
      // pcKey.
      if (name == kSystemKeyboardKey) {
        EXPECT_TRUE(presses.empty());
        continue;
      }
      // The window's press of the key, alone, not repeated: its table character and scan code.
      const PcKey& key = pcKey(name);
      PcKeyboard window;
      // Printable ASCII, 0x20 to 0x7E, is passed as typed text: the S key's 's' becomes "s".
      // Enter, Esc and the function keys fall outside it and pass an empty string.
      const std::string text = key.character >= ' ' && key.character < 0x7F
                                   ? std::string(1, static_cast<char>(key.character))
                                   : std::string{};
      const auto expected = window.keyDown({key, {}, false, text, key.character}).press;
      ASSERT_TRUE(expected.has_value());
      ASSERT_EQ(presses.size(), 1u);
      EXPECT_EQ(presses[0], *expected);
    }
  }
  // One keyboard takes all these taps in turn, so a tap that left a key or shift held would show
  // in the next. Space is in neither set, yet its name works.
  PcKeyboard keyboard;
  EXPECT_EQ(touchKeyPresses(keyboard, "S"), (std::vector<KeyPress>{{'s', 31, 0}}));
  EXPECT_EQ(touchKeyPresses(keyboard, "F2"), (std::vector<KeyPress>{{0, 60, 0}}));
  EXPECT_EQ(touchKeyPresses(keyboard, "Space"), (std::vector<KeyPress>{{' ', 57, 0}}));
  EXPECT_TRUE(touchKeyPresses(keyboard, "No such key").empty());
}

TEST(TouchKeys, TheTextFieldsEventsAreTypedTextEnterAndBackspace) {
  const KeyPress enter{13, scan::enter, 0};
  const KeyPress backspace{8, scan::backspace, 0};
  // Typed characters carry scan code 0, while Enter and Backspace carry their own. A carriage
  // return with a line feed counts as one Enter, so "1\r\n2\r" gives four presses. The literal
  // before "a" is split because the hex escape would otherwise take the a as another digit.
  const struct {
    std::string_view inputType;
    std::string_view text;
    std::vector<KeyPress> presses;
  } cases[] = {
      {"insertText", "Zoe", {{'Z', 0, 0}, {'o', 0, 0}, {'e', 0, 0}}},
      {"insertCompositionText", "ci", {{'c', 0, 0}, {'i', 0, 0}}},
      {"insertReplacementText", "7", {{'7', 0, 0}}},
      {"insertLineBreak", "", {enter}},
      {"insertParagraph", "", {enter}},
      {"insertText", "a\nb", {{'a', 0, 0}, enter, {'b', 0, 0}}},
      {"insertFromPaste", "1\r\n2\r", {{'1', 0, 0}, enter, {'2', 0, 0}, enter}},
      {"deleteContentBackward", "", {backspace}},
      {"deleteWordBackward", "", {backspace}},
      // Outside code page 437: the nearest letter, as the window takes typed text, or nothing.
      {"insertText", "\xC3\xA9", {{0x82, 0, 0}}},  // é is in the code page
      {"insertText",
       "\xC5\x81"
       "a",
       {{'L', 0, 0}, {'a', 0, 0}}},        // Ł is taken as L
      {"insertText", "\xE2\x82\xAC", {}},  // € has no letter near it
      {"historyUndo", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.inputType) + " " + std::string(c.text));
    // A new keyboard for each case keeps one event's state out of the next.
    PcKeyboard keyboard;
    EXPECT_EQ(textFieldPresses(keyboard, c.inputType, c.text), c.presses);
  }
}

}  // namespace
}  // namespace zr::frontend
