/*
 * Feeds browser key events to DomKeyTranslator and checks what comes out: PC key presses for the
 * game, a command for the page, and whether the browser is denied the key. The event's code gives
 * the position on the keyboard and its key the text typed, and the cases set the two against each
 * other with foreign layouts. The translator remembers held Shift keys and Alt digits between
 * events, so tests of single keys start a new one, while tests of sequences send their events to
 * one translator in order.
 */
#include "frontend/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/keys.h"

namespace zr::frontend {
namespace {

using Presses = std::vector<KeyPress>;

// Modifier flags of a DOM key event, combined with |.
enum Mods : unsigned {
  kNone = 0,
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kMeta = 8,
  // Separate from kAlt because one AltGr press can arrive with Ctrl and Alt set too, as a case
  // below has it.
  kAltGraph = 16,
  kCaps = 32,
  kNum = 64,
};

// Builds an event from its two names and the flags. It leaves repeat alone, so a test of a held
// key sets that itself.
DomKey dom(std::string_view code, std::string_view key, unsigned mods = kNone) {
  DomKey k;
  k.code = code;
  k.key = key;
  k.shift = (mods & kShift) != 0;
  k.ctrl = (mods & kCtrl) != 0;
  k.alt = (mods & kAlt) != 0;
  k.meta = (mods & kMeta) != 0;
  k.altGraph = (mods & kAltGraph) != 0;
  k.capsLock = (mods & kCaps) != 0;
  k.numLock = (mods & kNum) != 0;
  return k;
}

// The new translator has seen no earlier event. A Shift flag without a Shift key going down first
// is therefore reported as the left one, which the expected values below rely on.
Presses down(const DomKey& key) {
  DomKeyTranslator keys;
  return keys.keyDown(key).presses;
}

TEST(DomKeys, KeysWithoutTextGiveTheirPcCodes) {
  struct Case {
    const char* name;
    DomKey key;
    // Character code, scan code and shift state, in that order. The character is 0 for keys that
    // have none, such as F1 with {0, 59, 0}.
    KeyPress press;
  };
  // The keypad case depends on the code: Numpad1 with the text End gives scan code 79, while the
  // End key proper is left to the browser in a later test. Ctrl changes Backspace from 8 to 127
  // but keeps its scan code 14.
  const Case cases[] = {
      {"Enter", dom("Enter", "Enter"), {13, 28, 0}},
      {"keypad Enter", dom("NumpadEnter", "Enter"), {13, 28, 0}},
      {"Backspace", dom("Backspace", "Backspace"), {8, 14, 0}},
      {"Ctrl+Backspace", dom("Backspace", "Backspace", kCtrl), {127, 14, shift::ctrl}},
      {"Esc", dom("Escape", "Escape"), {27, 1, 0}},
      {"Tab", dom("Tab", "Tab"), {9, 15, 0}},
      {"F1", dom("F1", "F1"), {0, 59, 0}},
      {"F2", dom("F2", "F2"), {0, 60, 0}},
      {"F6", dom("F6", "F6"), {0, 64, 0}},
      {"Up", dom("ArrowUp", "ArrowUp"), {0, 72, 0}},
      {"Left", dom("ArrowLeft", "ArrowLeft"), {0, 75, 0}},
      {"Right", dom("ArrowRight", "ArrowRight"), {0, 77, 0}},
      {"Down", dom("ArrowDown", "ArrowDown"), {0, 80, 0}},
      {"keypad 1 without Num Lock", dom("Numpad1", "End"), {0, 79, 0}},
      {"Shift+F1", dom("F1", "F1", kShift), {0, 59, shift::leftShift}},
      {"Up with Num Lock", dom("ArrowUp", "ArrowUp", kNum), {0, 72, shift::numLock}},
  };
  for (const Case& c : cases) EXPECT_EQ(down(c.key), Presses{c.press}) << c.name;
}

TEST(DomKeys, PrintableKeysTypeTheLayoutsCharacterInCodePage437) {
  struct Case {
    const char* name;
    DomKey key;
    KeyPress press;
  };
  // The character follows the layout and the scan code the position: y typed on KeyZ gives 'y'
  // with 44. Text arrives as UTF-8 and leaves as one code page byte, so the two bytes C3 A8 become
  // 138. When AltGr arrives with Ctrl and Alt as well, neither may appear in the shift state or
  // turn the bracket into a shortcut.
  const Case cases[] = {
      {"s", dom("KeyS", "s"), {'s', 31, 0}},
      {"Shift+S", dom("KeyS", "S", kShift), {'S', 31, shift::leftShift}},
      {"S with Caps Lock", dom("KeyS", "S", kCaps), {'S', 31, shift::capsLock}},
      {"digit 0", dom("Digit0", "0"), {'0', 11, 0}},
      {"space", dom("Space", " "), {' ', 57, 0}},
      {"keypad 5 with Num Lock", dom("Numpad5", "5", kNum), {'5', 76, shift::numLock}},
      {"keypad * ", dom("NumpadMultiply", "*"), {'*', 55, 0}},
      // An Italian keyboard: the key right of P types è, Shift with it é; AltGr with it [.
      {"Italian \xC3\xA8", dom("BracketLeft", "\xC3\xA8"), {138, 26, 0}},
      {"Italian \xC3\xA9", dom("BracketLeft", "\xC3\xA9", kShift), {130, 26, shift::leftShift}},
      {"Italian \xC3\xA0", dom("Quote", "\xC3\xA0"), {133, 40, 0}},
      {"Italian AltGr [", dom("BracketLeft", "[", kAltGraph), {'[', 26, 0}},
      {"AltGr as Ctrl+Alt (Windows)",
       dom("BracketLeft", "[", kAltGraph | kCtrl | kAlt),
       {'[', 26, 0}},
      {"German y on the Z key", dom("KeyZ", "y"), {'y', 44, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(down(c.key), Presses{c.press}) << c.name;
}

// Two reasons lead to an empty result: the key's text is a name such as Dead and not a character,
// or it is a character that the code page lacks.
TEST(DomKeys, KeysThatTypeNothingGiveNothing) {
  EXPECT_EQ(down(dom("BracketLeft", "Dead")), Presses{});      // a dead key alone
  EXPECT_EQ(down(dom("KeyE", "\xE2\x82\xAC")), Presses{});     // the euro: not in code page 437
  EXPECT_EQ(down(dom("KeyA", "Unidentified")), Presses{});     // an input method at work
  EXPECT_EQ(down(dom("MetaLeft", "Meta", kMeta)), Presses{});  // modifiers and locks alone
  EXPECT_EQ(down(dom("ShiftLeft", "Shift", kShift)), Presses{});
  EXPECT_EQ(down(dom("CapsLock", "CapsLock")), Presses{});
  EXPECT_EQ(down(dom("AudioVolumeUp", "AudioVolumeUp")), Presses{});  // not a PC key
  // The letter that completes a dead key brings the composed character.
  EXPECT_EQ(down(dom("KeyE", "\xC3\xA9")), (Presses{{130, 18, 0}}));
}

TEST(DomKeys, HeldShiftKeysAreToldApart) {
  // One translator for the whole test, because which Shift is down is known only from the earlier
  // events; the flag on the letter itself does not tell the sides apart.
  DomKeyTranslator keys;
  keys.keyDown(dom("ShiftRight", "Shift", kShift));
  EXPECT_EQ(keys.keyDown(dom("KeyA", "A", kShift)).presses,
            (Presses{{'A', 30, shift::rightShift}}));
  keys.keyDown(dom("ShiftLeft", "Shift", kShift));
  EXPECT_EQ(keys.keyDown(dom("KeyA", "A", kShift)).presses,
            (Presses{{'A', 30, shift::rightShift | shift::leftShift}}));
  // The flag is still set on this release because the left Shift stays down, so only the right one
  // may be forgotten.
  keys.keyUp(dom("ShiftRight", "Shift", kShift));
  EXPECT_EQ(keys.keyDown(dom("KeyA", "A", kShift)).presses, (Presses{{'A', 30, shift::leftShift}}));
  // Shift let go while the page had no focus: the next key without Shift forgets both.
  EXPECT_EQ(keys.keyDown(dom("KeyA", "a")).presses, (Presses{{'a', 30, 0}}));
}

// Z is the 26th letter, hence code 26. Shift joins the shift state without changing that code. Z
// is the letter kept for the game here: the tests below leave Ctrl with R, W, T and L to the
// browser.
TEST(DomKeys, CtrlWithALetterGivesItsControlCode) {
  EXPECT_EQ(down(dom("KeyZ", "z", kCtrl)), (Presses{{26, 44, shift::ctrl}}));
  EXPECT_EQ(down(dom("KeyZ", "Z", kCtrl | kShift)),
            (Presses{{26, 44, shift::ctrl | shift::leftShift}}));
  // By the letter the layout puts there: Ctrl+Z on a German keyboard is the key at Y.
  EXPECT_EQ(down(dom("KeyY", "z", kCtrl)), (Presses{{26, 21, shift::ctrl}}));
  EXPECT_EQ(down(dom("Digit1", "1", kCtrl)), Presses{});  // no control code
}

// A key the page leaves to the browser does not reach the game as well: F11 goes full screen
// and types nothing into an answer. (The window types these keys as the PC does; the same
// presses test lists them.)
TEST(DomKeys, KeysLeftToTheBrowserGiveTheGameNothing) {
  // Modifiers decide as much as keys do: plain Enter, Escape and the left arrow reach the game,
  // but not with the modifiers given here. For Ctrl the letter counts and not the position, so
  // KeyZ typing y is left alone although KeyZ typing z is kept.
  const DomKey cases[] = {
      dom("F3", "F3"),
      dom("F5", "F5"),
      dom("F10", "F10"),
      dom("F11", "F11"),
      dom("F12", "F12"),
      dom("Home", "Home"),
      dom("End", "End"),
      dom("PageUp", "PageUp"),
      dom("PageDown", "PageDown"),
      dom("Insert", "Insert"),
      dom("Delete", "Delete"),
      dom("Enter", "Enter", kCtrl),
      dom("Escape", "Escape", kAlt),
      dom("KeyA", "A", kCtrl | kShift),
      dom("KeyR", "r", kCtrl),
      dom("BracketLeft", "[", kCtrl),
      dom("Digit2", "2", kCtrl),
      dom("KeyS", "s", kAlt),
      dom("F4", "F4", kAlt),
      dom("ArrowLeft", "ArrowLeft", kAlt),
      dom("KeyZ", "y", kCtrl),  // Ctrl+Y on a German keyboard: the key at Z
  };
  for (const DomKey& key : cases) {
    DomKeyTranslator keys;
    const auto result = keys.keyDown(key);
    EXPECT_EQ(result.presses, Presses{}) << key.code << " " << key.key;
    EXPECT_FALSE(result.preventDefault) << key.code << " " << key.key;
    // The release must not bring a late press for a key that gave nothing when it went down.
    EXPECT_EQ(keys.keyUp(key).presses, Presses{}) << key.code << " " << key.key;
  }
}

TEST(DomKeys, AltWithKeypadDigitsComposesACode) {
  DomKeyTranslator keys;
  // Num Lock is on in this first round, and the press expected at the end carries it. The second
  // round goes without it and still composes a code.
  const unsigned alt = kAlt | kNum;
  keys.keyDown(dom("AltLeft", "Alt", alt));
  for (const char* digit : {"1", "7", "5"}) {
    const std::string code = std::string("Numpad") + digit;
    const auto result = keys.keyDown(dom(code, digit, alt));
    EXPECT_EQ(result.presses, Presses{}) << digit;
    // A digit gives no press yet, but it is taken into the code, so the browser must not act on
    // it.
    EXPECT_TRUE(result.preventDefault) << digit;
    keys.keyUp(dom(code, digit, alt));
  }
  // The code is delivered when Alt goes up: the digits build 1, 17 and then 175. The press has
  // scan code 0, as no single key stands for it.
  EXPECT_EQ(keys.keyUp(dom("AltLeft", "Alt", kNum)).presses, (Presses{{175, 0, shift::numLock}}));

  // The code is taken modulo 256; Alt let go without digits gives nothing.
  keys.keyDown(dom("AltLeft", "Alt", kAlt));
  // 300 - 256 = 44. These digits have no release between them, so going down is enough to count.
  for (const char* digit : {"3", "0", "0"}) {
    keys.keyDown(dom(std::string("Numpad") + digit, digit, kAlt));
  }
  EXPECT_EQ(keys.keyUp(dom("AltLeft", "Alt")).presses, (Presses{{44, 0, 0}}));
  // The same translator again: digits left over from the round before would give a press here.
  keys.keyDown(dom("AltLeft", "Alt", kAlt));
  EXPECT_EQ(keys.keyUp(dom("AltLeft", "Alt")).presses, Presses{});
}

// The break key is character 0 with scan code 70. Ctrl is what makes it, whether the event names
// the key Pause, Cancel or ScrollLock, and the lock states pass through into the press.
TEST(DomKeys, CtrlPauseIsTheBreakKey) {
  EXPECT_EQ(down(dom("Pause", "Pause", kCtrl)), (Presses{{0, 70, shift::ctrl}}));
  EXPECT_EQ(down(dom("Pause", "Cancel", kCtrl | kNum)),
            (Presses{{0, 70, shift::ctrl | shift::numLock}}));
  EXPECT_EQ(down(dom("ScrollLock", "ScrollLock", kCtrl | kCaps)),
            (Presses{{0, 70, shift::ctrl | shift::capsLock}}));
  EXPECT_EQ(down(dom("Pause", "Pause")), Presses{});  // Pause alone: nothing
}

TEST(DomKeys, AltEnterSwitchesFullscreen) {
  DomKeyTranslator keys;
  const auto result = keys.keyDown(dom("Enter", "Enter", kAlt));
  EXPECT_EQ(result.command, DomKeyTranslator::Command::toggleFullscreen);
  EXPECT_EQ(result.presses, Presses{});
  // Sent with no release in between, as a held key does. Without this check holding Alt+Enter
  // would switch back and forth.
  DomKey repeated = dom("Enter", "Enter", kAlt);
  repeated.repeat = true;
  EXPECT_EQ(keys.keyDown(repeated).command, DomKeyTranslator::Command::none);
}

// The page keeps from the browser only the keys the game reads; the browser's own shortcuts (and
// every key with the system key) stay the browser's.
TEST(DomKeys, ThePageKeepsOnlyTheKeysTheGameReads) {
  struct Case {
    const char* name;
    DomKey key;
    // The expected preventDefault: true when the page keeps the key from the browser.
    bool kept;
  };
  // Several keys stand on both sides, told apart by their modifiers: Tab is kept and Ctrl+Tab is
  // not, Backspace is kept and Meta+Backspace is not. Alt+Enter is kept although it types nothing,
  // because the page acts on it itself.
  const Case cases[] = {
      {"F1", dom("F1", "F1"), true},
      {"F2", dom("F2", "F2"), true},
      {"F6", dom("F6", "F6"), true},
      {"Backspace", dom("Backspace", "Backspace"), true},
      {"Up", dom("ArrowUp", "ArrowUp"), true},
      {"Left", dom("ArrowLeft", "ArrowLeft"), true},
      {"Esc", dom("Escape", "Escape"), true},
      {"Ctrl+Z", dom("KeyZ", "z", kCtrl), true},
      {"Ctrl+Pause", dom("Pause", "Pause", kCtrl), true},
      {"a letter", dom("KeyA", "a"), true},
      {"a capital", dom("KeyA", "A", kShift), true},
      {"a digit", dom("Digit7", "7"), true},
      {"the keypad", dom("Numpad7", "7", kNum), true},
      {"Space", dom("Space", " "), true},
      {"Enter", dom("Enter", "Enter"), true},
      {"Tab", dom("Tab", "Tab"), true},
      {"AltGr [", dom("BracketLeft", "[", kAltGraph), true},
      {"an accented letter", dom("BracketLeft", "\xC3\xA8"), true},
      {"Alt+Enter (fullscreen)", dom("Enter", "Enter", kAlt), true},
      {"F5 (reload)", dom("F5", "F5"), false},
      {"Ctrl+R (reload)", dom("KeyR", "r", kCtrl), false},
      {"Ctrl+Shift+R", dom("KeyR", "R", kCtrl | kShift), false},
      {"Ctrl+W (close)", dom("KeyW", "w", kCtrl), false},
      {"Ctrl+T", dom("KeyT", "t", kCtrl), false},
      {"Ctrl+L", dom("KeyL", "l", kCtrl), false},
      {"Ctrl+Shift+I (developer tools)", dom("KeyI", "I", kCtrl | kShift), false},
      {"F12 (developer tools)", dom("F12", "F12"), false},
      {"F11 (fullscreen)", dom("F11", "F11"), false},
      {"F3", dom("F3", "F3"), false},
      {"F10", dom("F10", "F10"), false},
      {"Alt+F4 (close)", dom("F4", "F4", kAlt), false},
      {"Alt+Left (back)", dom("ArrowLeft", "ArrowLeft", kAlt), false},
      {"Alt+D", dom("KeyD", "d", kAlt), false},
      {"Ctrl+Tab", dom("Tab", "Tab", kCtrl), false},
      {"Ctrl+PageDown", dom("PageDown", "PageDown", kCtrl), false},
      {"Meta+R", dom("KeyR", "r", kMeta), false},
      {"Meta+Backspace", dom("Backspace", "Backspace", kMeta), false},
      {"Ctrl++ (zoom)", dom("Equal", "=", kCtrl), false},
  };
  for (const Case& c : cases) {
    // A new translator for each case, so that no modifier held in one affects the next.
    DomKeyTranslator keys;
    EXPECT_EQ(keys.keyDown(c.key).preventDefault, c.kept) << c.name;
  }
}

}  // namespace
}  // namespace zr::frontend
