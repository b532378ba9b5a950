// The page and the window give the same PC presses for the same keys: each key below as SDL
// reports it to the window and as the browser reports it to the page. Both play their keys on the
// one PC keyboard; what this checks is how each maps its own events onto it.

#include <gtest/gtest.h>

#include <vector>

#include "frontend/sdl/keyboard.h"
#include "frontend/web/dom_keys.h"
#include "support/keys.h"
#include "support/sdl_events.h"

namespace zr::frontend {
namespace {

using Presses = std::vector<KeyPress>;

// One key as SDL describes it. The scancode is the key's place on the board and sym what the
// layout puts there, so the German y has SDL_SCANCODE_Z with SDLK_y. The same mod goes with the
// key down and the key up.
struct SdlSide {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;  // the text input that follows the key down, or null
};

// The same key as the browser describes it, where the key string already holds the typed character
// and no separate text event follows. The flags are filled by position in the tables: {"KeyZ",
// "z", false, true} is Ctrl, and Num Lock needs four values before it.
struct DomSide {
  std::string_view code;
  std::string_view key;
  bool shift = false, ctrl = false, alt = false, altGraph = false, numLock = false;
};

// Plays one whole keystroke on a new translator, so no held key or modifier carries over from
// another case. The text goes between down and up, and the batch is closed before the presses are
// taken.
Presses window(const SdlSide& k) {
  KeyTranslator keys;
  keys.feed(testing::sdl::keyEvent(SDL_KEYDOWN, k.scancode, k.sym, k.mod));
  if (k.text != nullptr) keys.feed(testing::sdl::textEvent(k.text));
  keys.feed(testing::sdl::keyEvent(SDL_KEYUP, k.scancode, k.sym, k.mod));
  keys.endOfBatch();
  return keys.takePresses();
}

// Plays the same keystroke through the page's translator, also a new one for each call. Here the
// presses come back from each call and are not collected by the translator, so they are joined by
// hand to match the list that window() returns.
Presses page(const DomSide& k) {
  DomKey key;
  key.code = k.code;
  key.key = k.key;
  key.shift = k.shift;
  key.ctrl = k.ctrl;
  key.alt = k.alt;
  key.altGraph = k.altGraph;
  key.numLock = k.numLock;
  DomKeyTranslator keys;
  Presses presses = keys.keyDown(key).presses;
  // Presses from the release are added too, so a key that typed again on its way up would make the
  // lists differ.
  for (const KeyPress& p : keys.keyUp(key).presses) presses.push_back(p);
  return presses;
}

TEST(SamePresses, ThePageGivesTheWindowsPressForEveryKindOfKey) {
  struct Case {
    const char* name;
    SdlSide sdl;
    DomSide dom;
  };
  // Shifted and AltGr characters reach the two sides differently: for Shift+S, sym stays SDLK_s
  // and only the text says "S", while the browser's key is "S" itself. For the Italian letter,
  // 0xE8 is its Unicode value as a keycode and \xC3\xA8 the same letter in UTF-8. Keypad 1 without
  // Num Lock has no text in SDL and is named "End" by the browser.
  const Case cases[] = {
      {"a", {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"}, {"KeyA", "a"}},
      {"Shift+S", {SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, "S"}, {"KeyS", "S", true}},
      {"digit 7", {SDL_SCANCODE_7, SDLK_7, KMOD_NONE, "7"}, {"Digit7", "7"}},
      {"space", {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "}, {"Space", " "}},
      {"Enter", {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr}, {"Enter", "Enter"}},
      {"keypad Enter",
       {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr},
       {"NumpadEnter", "Enter"}},
      {"Backspace",
       {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr},
       {"Backspace", "Backspace"}},
      {"Esc", {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr}, {"Escape", "Escape"}},
      {"Tab", {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "\t"}, {"Tab", "Tab"}},
      {"F1", {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr}, {"F1", "F1"}},
      {"F2", {SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE, nullptr}, {"F2", "F2"}},
      {"F6", {SDL_SCANCODE_F6, SDLK_F6, KMOD_NONE, nullptr}, {"F6", "F6"}},
      {"Left", {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr}, {"ArrowLeft", "ArrowLeft"}},
      {"Down", {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, nullptr}, {"ArrowDown", "ArrowDown"}},
      {"Ctrl+Z", {SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, nullptr}, {"KeyZ", "z", false, true}},
      {"Ctrl+Pause",
       {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, nullptr},
       {"Pause", "Pause", false, true}},
      {"keypad 7 with Num Lock",
       {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, "7"},
       {"Numpad7", "7", false, false, false, false, true}},
      {"keypad 1 without Num Lock",
       {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, nullptr},
       {"Numpad1", "End"}},
      {"Italian \xC3\xA8",
       {SDL_SCANCODE_LEFTBRACKET, 0xE8, KMOD_NONE, "\xC3\xA8"},
       {"BracketLeft", "\xC3\xA8"}},
      {"Italian AltGr [",
       {SDL_SCANCODE_LEFTBRACKET, 0xE8, KMOD_RALT, "["},
       {"BracketLeft", "[", false, false, false, true}},
      {"German y on the Z key", {SDL_SCANCODE_Z, SDLK_y, KMOD_NONE, "y"}, {"KeyZ", "y"}},
      {"Polish AltGr+L, a letter code page 437 lacks",
       {SDL_SCANCODE_L, SDLK_l, KMOD_RALT, "\xC5\x81"},
       {"KeyL", "\xC5\x81", false, false, false, true}},
      {"Shift+Tab", {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, "\t"}, {"Tab", "Tab", true}},
  };
  for (const Case& c : cases) {
    const Presses fromWindow = window(c.sdl);
    // Without this, a key that both sides dropped would pass the comparison below as two equal
    // empty lists.
    EXPECT_FALSE(fromWindow.empty()) << c.name;
    // The whole lists are compared, so an extra, missing or reordered press fails as well as a
    // wrong one.
    EXPECT_EQ(page(c.dom), fromWindow) << c.name;
  }
}

// The page's exceptions: keys it leaves to the browser (its shortcuts, its full screen, its
// scrolling) give the game nothing there, while the window types them as the PC does.
TEST(SamePresses, KeysThePageLeavesToTheBrowserAreTypedOnlyInTheWindow) {
  struct Case {
    const char* name;
    SdlSide sdl;
    DomSide dom;
    // Character, scan code and shift state of the first press the window must give. It is written
    // out here because the page gives no press to compare with.
    KeyPress windowPress;
  };
  // Character 0 means that the key has none, and the scan code alone tells it apart: F3 is {0, 61,
  // 0}. Ctrl makes a control character by keeping the low five bits: A (0x41) gives 1 and [ (0x5B)
  // gives 27. Ctrl+Enter gives 10, where a plain Enter gives 13. Alt+S keeps the scan code of S,
  // 31, but loses its character.
  const Case cases[] = {
      {"F3", {SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE, nullptr}, {"F3", "F3"}, {0, 61, 0}},
      {"F4", {SDL_SCANCODE_F4, SDLK_F4, KMOD_NONE, nullptr}, {"F4", "F4"}, {0, 62, 0}},
      {"F5", {SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, nullptr}, {"F5", "F5"}, {0, 63, 0}},
      {"F7", {SDL_SCANCODE_F7, SDLK_F7, KMOD_NONE, nullptr}, {"F7", "F7"}, {0, 65, 0}},
      {"F8", {SDL_SCANCODE_F8, SDLK_F8, KMOD_NONE, nullptr}, {"F8", "F8"}, {0, 66, 0}},
      {"F9", {SDL_SCANCODE_F9, SDLK_F9, KMOD_NONE, nullptr}, {"F9", "F9"}, {0, 67, 0}},
      {"F10", {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr}, {"F10", "F10"}, {0, 68, 0}},
      {"F11", {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, nullptr}, {"F11", "F11"}, {0, 87, 0}},
      {"F12", {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr}, {"F12", "F12"}, {0, 88, 0}},
      {"Home", {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, nullptr}, {"Home", "Home"}, {0, 71, 0}},
      {"End", {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, nullptr}, {"End", "End"}, {0, 79, 0}},
      {"Page Up",
       {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, nullptr},
       {"PageUp", "PageUp"},
       {0, 73, 0}},
      {"Page Down",
       {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr},
       {"PageDown", "PageDown"},
       {0, 81, 0}},
      {"Insert",
       {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, nullptr},
       {"Insert", "Insert"},
       {0, 82, 0}},
      {"Delete",
       {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr},
       {"Delete", "Delete"},
       {0, 83, 0}},
      {"Ctrl+Enter",
       {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, nullptr},
       {"Enter", "Enter", false, true},
       {10, 28, shift::ctrl}},
      {"Ctrl+Shift+A",
       {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_LSHIFT, nullptr},
       {"KeyA", "A", true, true},
       {1, 30, shift::ctrl | shift::leftShift}},
      {"Ctrl+[",
       {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, nullptr},
       {"BracketLeft", "[", false, true},
       {27, 26, shift::ctrl}},
      {"Ctrl+2",
       {SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, nullptr},
       {"Digit2", "2", false, true},
       {0, 3, shift::ctrl}},
      {"Alt+S",
       {SDL_SCANCODE_S, SDLK_s, KMOD_LALT, nullptr},
       {"KeyS", "s", false, false, true},
       {0, 31, shift::alt}},
      {"Alt+Esc",
       {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT, nullptr},
       {"Escape", "Escape", false, false, true},
       {0, 1, shift::alt}},
  };
  for (const Case& c : cases) {
    const Presses fromWindow = window(c.sdl);
    // This must stop the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(fromWindow.empty()) << c.name;
    // Just the first press is compared, so further presses from the window would not fail here.
    EXPECT_EQ(fromWindow.front(), c.windowPress) << c.name;
    // The list covers key down and key up, so the page must stay silent on both.
    EXPECT_EQ(page(c.dom), Presses{}) << c.name;
  }
}

}  // namespace
}  // namespace zr::frontend
