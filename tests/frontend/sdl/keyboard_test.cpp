/*
 * Feeds hand-made SDL key, text and mouse events to KeyTranslator and compares the presses that
 * come out. A key-down and the text event after it are joined into one press, so most tests go
 * through translate, which feeds a batch, ends it and then takes the presses. Tests of commands
 * such as fullscreen or paste call feed directly, because its return value carries the command. A
 * half-composed Alt code lives in the translator between batches, so tests that span batches keep
 * one object.
 */
#include "frontend/sdl/keyboard.h"

#include <gtest/gtest.h>

#include "support/keys.h"
#include "support/sdl_events.h"

namespace zr::frontend {
namespace {

using Presses = std::vector<KeyPress>;

constexpr Uint16 kNone = KMOD_NONE;

using testing::sdl::keyEvent;

// The key a US layout puts at a position (letters and digits; others by their position alone).
SDL_Keycode usKey(SDL_Scancode s) {
  // Letters run in alphabetical order in both numberings, so the offset carries over:
  // SDL_SCANCODE_C is 2 past A and gives SDLK_a + 2, which is SDLK_c.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return SDLK_a + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return SDLK_1 + (s - SDL_SCANCODE_1);
  // Scancodes place 0 after 9, while keycodes follow ASCII with 0 before 1, so the offset used for
  // 1 to 9 does not fit it.
  if (s == SDL_SCANCODE_0) return SDLK_0;
  return SDL_SCANCODE_TO_KEYCODE(s);
}

// The modifiers travel in the event itself, so a test can hold Ctrl or Alt through mod without
// first sending that key's own key-down.
SDL_Event down(SDL_Scancode scancode, Uint16 mod = kNone, bool repeat = false) {
  return keyEvent(SDL_KEYDOWN, scancode, usKey(scancode), mod, repeat);
}
// For keys whose keycode depends on the layout, such as è right of P, and for dead keys, which are
// given keycode 0.
SDL_Event downSym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = kNone) {
  return keyEvent(SDL_KEYDOWN, scancode, sym, mod);
}
SDL_Event up(SDL_Scancode scancode, Uint16 mod = kNone) {
  return keyEvent(SDL_KEYUP, scancode, usKey(scancode), mod);
}
SDL_Event text(const char* utf8) {
  return testing::sdl::textEvent(utf8);
}

// Feeds the events as one batch of SDL's queue, then the end of the batch.
Presses translate(KeyTranslator& keys, const std::vector<SDL_Event>& events) {
  // The command that feed returns is dropped here, so a test that expects one has to call feed
  // itself.
  for (const SDL_Event& e : events) keys.feed(e);
  // Without this, a key could still be waiting for its text when the presses are taken.
  keys.endOfBatch();
  return keys.takePresses();
}
// Uses a new translator for each call, so no pending key or Alt digits carry over from one case to
// the next.
Presses translate(const std::vector<SDL_Event>& events) {
  KeyTranslator keys;
  return translate(keys, events);
}

TEST(KeyTranslator, KeysWithoutTextGiveTheirPcCodes) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    Uint16 mod;
    // Character code, scan code and shift flags, in this order. Character 0 means that the scan
    // code alone tells the key.
    KeyPress press;
  };
  // A modifier can change the character while the scan code stays: Enter gives 13 but 10 with
  // Ctrl, and Esc gives 27 but 0 with Alt. Keypad 1 without Num Lock has the same press as End,
  // {0, 79, 0}.
  const Case cases[] = {
      {"Enter", SDL_SCANCODE_RETURN, kNone, {13, 28, 0}},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, kNone, {13, 28, 0}},
      {"Backspace", SDL_SCANCODE_BACKSPACE, kNone, {8, 14, 0}},
      {"Esc", SDL_SCANCODE_ESCAPE, kNone, {27, 1, 0}},
      {"Tab", SDL_SCANCODE_TAB, kNone, {9, 15, 0}},
      {"F1", SDL_SCANCODE_F1, kNone, {0, 59, 0}},
      {"F2", SDL_SCANCODE_F2, kNone, {0, 60, 0}},
      {"F6", SDL_SCANCODE_F6, kNone, {0, 64, 0}},
      {"F10", SDL_SCANCODE_F10, kNone, {0, 68, 0}},
      {"F11", SDL_SCANCODE_F11, kNone, {0, 87, 0}},
      {"F12", SDL_SCANCODE_F12, kNone, {0, 88, 0}},
      {"Up", SDL_SCANCODE_UP, kNone, {0, 72, 0}},
      {"Left", SDL_SCANCODE_LEFT, kNone, {0, 75, 0}},
      {"Right", SDL_SCANCODE_RIGHT, kNone, {0, 77, 0}},
      {"Down", SDL_SCANCODE_DOWN, kNone, {0, 80, 0}},
      {"Home", SDL_SCANCODE_HOME, kNone, {0, 71, 0}},
      {"End", SDL_SCANCODE_END, kNone, {0, 79, 0}},
      {"Del", SDL_SCANCODE_DELETE, kNone, {0, 83, 0}},
      {"Insert", SDL_SCANCODE_INSERT, kNone, {0, 82, 0}},
      {"keypad 1 without Num Lock", SDL_SCANCODE_KP_1, kNone, {0, 79, 0}},
      {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, {0, 59, shift::leftShift}},
      {"Up with Num Lock", SDL_SCANCODE_UP, KMOD_NUM, {0, 72, shift::numLock}},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, {10, 28, shift::ctrl}},
      {"Alt+Esc", SDL_SCANCODE_ESCAPE, KMOD_LALT, {0, 1, shift::alt}},
  };
  for (const Case& c : cases) {
    // Text that would follow the key (Tab's, a keypad digit's) belongs to the same press.
    EXPECT_EQ(translate({down(c.scancode, c.mod), text("\t")}), Presses{c.press}) << c.name;
  }
}

TEST(KeyTranslator, PrintableKeyAndItsTextAreOnePress) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    const char* utf8;
    KeyPress press;
  };
  // The character comes from the text, converted to code page 437, and the scan code from the
  // key's position. So è, U+00E8, becomes 138 with scan code 26, and a German y on the Z key keeps
  // that key's 44. When AltGr types a character, as with [, the press has no Alt flag.
  const Case cases[] = {
      {"s", SDL_SCANCODE_S, SDLK_s, kNone, "s", {'s', 31, 0}},
      {"Shift+S", SDL_SCANCODE_S, SDLK_s, KMOD_RSHIFT, "S", {'S', 31, shift::rightShift}},
      {"S with Caps Lock", SDL_SCANCODE_S, SDLK_s, KMOD_CAPS, "S", {'S', 31, shift::capsLock}},
      {"digit 0", SDL_SCANCODE_0, SDLK_0, kNone, "0", {'0', 11, 0}},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, " ", {' ', 57, 0}},
      {"keypad 5 with Num Lock",
       SDL_SCANCODE_KP_5,
       SDLK_KP_5,
       KMOD_NUM,
       "5",
       {'5', 76, shift::numLock}},
      // An Italian keyboard: the key right of P types è, Shift with it é; AltGr with it [.
      {"Italian \xC3\xA8", SDL_SCANCODE_LEFTBRACKET, 0xE8, kNone, "\xC3\xA8", {138, 26, 0}},
      {"Italian \xC3\xA9",
       SDL_SCANCODE_LEFTBRACKET,
       0xE8,
       KMOD_LSHIFT,
       "\xC3\xA9",
       {130, 26, shift::leftShift}},
      {"Italian \xC3\xA0", SDL_SCANCODE_APOSTROPHE, 0xE0, kNone, "\xC3\xA0", {133, 40, 0}},
      {"Italian AltGr [", SDL_SCANCODE_LEFTBRACKET, 0xE8, KMOD_RALT, "[", {'[', 26, 0}},
      {"German y on the Z key", SDL_SCANCODE_Z, SDLK_y, kNone, "y", {'y', 44, 0}},
  };
  for (const Case& c : cases) {
    // The key-up is part of the batch to show that letting go adds no second press.
    EXPECT_EQ(translate({downSym(c.scancode, c.sym, c.mod), text(c.utf8),
                         keyEvent(SDL_KEYUP, c.scancode, c.sym, c.mod)}),
              Presses{c.press})
        << c.name;
  }
}

// Text belongs to the key-down just before it: after a dead key and E, é (130) takes E's scan code
// 18 and the dead key leaves nothing. Text with no key before it gives one press for each
// character that can be converted, so the three characters è, € and ! give two presses, both with
// scan code 0.
TEST(KeyTranslator, TextWithoutAKeyOfItsOwnHasScanCodeZero) {
  // A dead key (no text), then the letter that completes it.
  EXPECT_EQ(translate({downSym(SDL_SCANCODE_LEFTBRACKET, 0, kNone), down(SDL_SCANCODE_E),
                       text("\xC3\xA9")}),
            (Presses{{130, 18, 0}}));
  // An input method's text arrives alone; characters code page 437 lacks are dropped.
  EXPECT_EQ(translate({text("\xC3\xA8\xE2\x82\xAC!")}), (Presses{{138, 0, 0}, {'!', 0, 0}}));
  // A key whose character this layout lacks gives nothing.
  EXPECT_EQ(translate({down(SDL_SCANCODE_E), text("\xE2\x82\xAC")}), Presses{});
  // A key that typed nothing at all (a dead key on its own) gives nothing.
  EXPECT_EQ(translate({downSym(SDL_SCANCODE_EQUALS, 0, kNone)}), Presses{});
}

TEST(KeyTranslator, HeldKeysRepeat) {
  // A repeat event is a press of its own. The Backspace repeat counts even though its first
  // key-down is not in the batch.
  EXPECT_EQ(translate({down(SDL_SCANCODE_A), text("a"), down(SDL_SCANCODE_A, kNone, true),
                       text("a"), down(SDL_SCANCODE_BACKSPACE, kNone, true)}),
            (Presses{{'a', 30, 0}, {'a', 30, 0}, {8, 14, 0}}));
}

TEST(KeyTranslator, CtrlWithALetterGivesItsControlCode) {
  // The control code is the letter's place in the alphabet, so Z gives 26. The key-down of Ctrl
  // itself gives no press.
  EXPECT_EQ(translate({down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_Z, KMOD_LCTRL)}),
            (Presses{{26, 44, shift::ctrl}}));
  // A text event that still arrives after Ctrl+A must not add an 'a' to the control code 1.
  EXPECT_EQ(translate({down(SDL_SCANCODE_A, KMOD_RCTRL), text("a")}),
            (Presses{{1, 30, shift::ctrl}}));
  // By the letter the layout puts there: Ctrl+Z on a German keyboard is the key at Y.
  EXPECT_EQ(translate({downSym(SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL)}),
            (Presses{{26, 21, shift::ctrl}}));
}

TEST(KeyTranslator, AltWithKeypadDigitsComposesACode) {
  const Uint16 alt = KMOD_LALT | KMOD_NUM;
  // The digits build a decimal number: 1, then 1 * 10 + 7 = 17, then 17 * 10 + 5 = 175. It has
  // scan code 0 because no single key typed it, and the texts of the digits give no presses. The
  // flags match the release event, where Num Lock is on and Alt no longer held.
  EXPECT_EQ(translate({down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_KP_1, alt), text("1"),
                       up(SDL_SCANCODE_KP_1, alt), down(SDL_SCANCODE_KP_7, alt), text("7"),
                       up(SDL_SCANCODE_KP_7, alt), down(SDL_SCANCODE_KP_5, alt), text("5"),
                       up(SDL_SCANCODE_KP_5, alt), up(SDL_SCANCODE_LALT, KMOD_NUM)}),
            (Presses{{175, 0, shift::numLock}}));

  // The code is taken modulo 256 and arrives only when Alt is let go, even across batches.
  KeyTranslator keys;
  // The digits count here without Num Lock too, where keypad 1 without Alt would be End. The batch
  // ends with Alt still held, so the end of a batch must keep the number, now 30.
  EXPECT_EQ(translate(keys, {down(SDL_SCANCODE_RALT, KMOD_RALT), down(SDL_SCANCODE_KP_3, KMOD_RALT),
                             down(SDL_SCANCODE_KP_0, KMOD_RALT)}),
            Presses{});
  // The last digit makes 30 * 10 + 0 = 300, and 300 - 256 = 44.
  EXPECT_EQ(translate(keys, {down(SDL_SCANCODE_KP_0, KMOD_RALT), up(SDL_SCANCODE_RALT)}),
            (Presses{{44, 0, 0}}));

  // Alt pressed and let go without digits gives nothing.
  EXPECT_EQ(translate({down(SDL_SCANCODE_LALT, KMOD_LALT), up(SDL_SCANCODE_LALT)}), Presses{});
}

TEST(KeyTranslator, CtrlBreakIsScanCode70WithCtrlAndTheLocks) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    Uint16 mod;
    KeyPress press;
  };
  // Pause and Scroll Lock give the same press, and the left and right Ctrl keys set the same flag.
  // Locks that are on are added to it, not ignored.
  const Case cases[] = {
      {"Ctrl+Pause", SDL_SCANCODE_PAUSE, KMOD_LCTRL, {0, 70, shift::ctrl}},
      {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL, {0, 70, shift::ctrl}},
      {"Ctrl+Pause with Num Lock",
       SDL_SCANCODE_PAUSE,
       KMOD_LCTRL | KMOD_NUM,
       {0, 70, shift::ctrl | shift::numLock}},
      {"Ctrl+Pause with Caps Lock",
       SDL_SCANCODE_PAUSE,
       KMOD_LCTRL | KMOD_CAPS,
       {0, 70, shift::ctrl | shift::capsLock}},
      {"Ctrl+Pause with both locks",
       SDL_SCANCODE_PAUSE,
       KMOD_LCTRL | KMOD_NUM | KMOD_CAPS,
       {0, 70, shift::ctrl | shift::numLock | shift::capsLock}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate({down(c.scancode, c.mod), up(c.scancode, c.mod)}), Presses{c.press})
        << c.name;
  }
  // Without Ctrl neither key gives a press, nor do the shift and lock keys themselves.
  EXPECT_EQ(translate({down(SDL_SCANCODE_PAUSE), down(SDL_SCANCODE_SCROLLLOCK),
                       down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), down(SDL_SCANCODE_CAPSLOCK),
                       down(SDL_SCANCODE_NUMLOCKCLEAR), down(SDL_SCANCODE_LCTRL, KMOD_LCTRL)}),
            Presses{});
}

TEST(KeyTranslator, AltEnterSwitchesFullscreenAndIsNoPress) {
  KeyTranslator keys;
  EXPECT_EQ(keys.feed(down(SDL_SCANCODE_RETURN, KMOD_LALT)),
            KeyTranslator::Command::toggleFullscreen);
  // The repeat gives no command, as holding the keys would otherwise switch fullscreen back and
  // forth.
  EXPECT_EQ(keys.feed(down(SDL_SCANCODE_RETURN, KMOD_LALT, true)), KeyTranslator::Command::none);
  EXPECT_EQ(keys.feed(down(SDL_SCANCODE_RETURN)), KeyTranslator::Command::none);
  // Just the plain Enter is left. It waits for no text, so it is there without endOfBatch.
  EXPECT_EQ(keys.takePresses(), (Presses{{13, 28, 0}}));
}

TEST(KeyTranslator, ShiftInsertAndTheMiddleButtonPasteAndCtrlVStaysAKey) {
  KeyTranslator keys;
  EXPECT_EQ(keys.feed(down(SDL_SCANCODE_INSERT, KMOD_LSHIFT)),
            KeyTranslator::Command::pasteClipboard);
  // As with Alt+Enter, a repeat does nothing, so holding the keys pastes once.
  EXPECT_EQ(keys.feed(down(SDL_SCANCODE_INSERT, KMOD_RSHIFT, true)), KeyTranslator::Command::none);
  SDL_Event middle{};
  middle.type = SDL_MOUSEBUTTONDOWN;
  middle.button.button = SDL_BUTTON_MIDDLE;
  EXPECT_EQ(keys.feed(middle), KeyTranslator::Command::pasteSelection);
  middle.button.button = SDL_BUTTON_LEFT;
  EXPECT_EQ(keys.feed(middle), KeyTranslator::Command::none);
  // The empty batch brings out anything still pending and shows that the paste keys left no Insert
  // press behind.
  EXPECT_EQ(translate(keys, {}), Presses{});
  // Insert alone, or with Ctrl, is the PC's; so is Ctrl+V.
  EXPECT_EQ(translate(keys, {down(SDL_SCANCODE_INSERT), down(SDL_SCANCODE_INSERT, KMOD_LCTRL),
                             down(SDL_SCANCODE_V, KMOD_LCTRL), text("v")}),
            (Presses{{0, 82, 0}, {0, 82, shift::ctrl}, {22, 47, shift::ctrl}}));
}

TEST(KeyTranslator, LostFocusForgetsAHalfComposedCode) {
  KeyTranslator keys;
  // One digit is typed and Alt is still down. Without the reset, letting Alt go would deliver
  // character 9.
  translate(keys, {down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_KP_9, KMOD_LALT)});
  keys.reset();
  EXPECT_EQ(translate(keys, {up(SDL_SCANCODE_LALT)}), Presses{});
}

}  // namespace
}  // namespace zr::frontend
