#include "frontend/web/dom_keys.h"

#include <array>
#include <string>

#include "frontend/common/pc_keyboard.h"
#include "frontend/common/pc_keys.h"

namespace zr::frontend {

namespace {

// Which PC key each DOM key code is, by its place on the keyboard.
struct DomCode {
  std::string_view code;
  std::string_view pcKeyName;
};
constexpr auto kDomCodes = std::to_array<DomCode>({
    {"Escape", "Esc"},
    {"Digit1", "1"},
    {"Digit2", "2"},
    {"Digit3", "3"},
    {"Digit4", "4"},
    {"Digit5", "5"},
    {"Digit6", "6"},
    {"Digit7", "7"},
    {"Digit8", "8"},
    {"Digit9", "9"},
    {"Digit0", "0"},
    {"Minus", "-"},
    {"Equal", "="},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"KeyQ", "Q"},
    {"KeyW", "W"},
    {"KeyE", "E"},
    {"KeyR", "R"},
    {"KeyT", "T"},
    {"KeyY", "Y"},
    {"KeyU", "U"},
    {"KeyI", "I"},
    {"KeyO", "O"},
    {"KeyP", "P"},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Enter", "Enter"},
    {"ControlLeft", "Ctrl"},
    {"KeyA", "A"},
    {"KeyS", "S"},
    {"KeyD", "D"},
    {"KeyF", "F"},
    {"KeyG", "G"},
    {"KeyH", "H"},
    {"KeyJ", "J"},
    {"KeyK", "K"},
    {"KeyL", "L"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Backquote", "`"},
    {"ShiftLeft", "Left Shift"},
    {"Backslash", "\\"},
    {"KeyZ", "Z"},
    {"KeyX", "X"},
    {"KeyC", "C"},
    {"KeyV", "V"},
    {"KeyB", "B"},
    {"KeyN", "N"},
    {"KeyM", "M"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"ShiftRight", "Right Shift"},
    {"NumpadMultiply", "Keypad *"},
    {"AltLeft", "Alt"},
    {"Space", "Space"},
    {"CapsLock", "Caps Lock"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"NumLock", "Num Lock"},
    {"ScrollLock", "Scroll Lock"},
    {"Numpad7", "Keypad 7"},
    {"Numpad8", "Keypad 8"},
    {"Numpad9", "Keypad 9"},
    {"NumpadSubtract", "Keypad -"},
    {"Numpad4", "Keypad 4"},
    {"Numpad5", "Keypad 5"},
    {"Numpad6", "Keypad 6"},
    {"NumpadAdd", "Keypad +"},
    {"Numpad1", "Keypad 1"},
    {"Numpad2", "Keypad 2"},
    {"Numpad3", "Keypad 3"},
    {"Numpad0", "Keypad 0"},
    {"NumpadDecimal", "Keypad ."},
    {"IntlBackslash", "102nd key"},
    {"F11", "F11"},
    {"F12", "F12"},
    {"NumpadEnter", "Keypad Enter"},
    {"ControlRight", "Right Ctrl"},
    {"NumpadDivide", "Keypad /"},
    {"PrintScreen", "Print Screen"},
    {"AltRight", "Right Alt"},
    {"Pause", "Pause"},
    {"Home", "Home"},
    {"ArrowUp", "Up"},
    {"PageUp", "Page Up"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"End", "End"},
    {"ArrowDown", "Down"},
    {"PageDown", "Page Down"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
});

// Every name above is a key of the PC table (a constant expression fails on an unknown one).
static_assert([] {
  for (const DomCode& c : kDomCodes) (void)pcKey(c.pcKeyName);
  return true;
}());

const PcKey* pcKeyOfCode(std::string_view code) {
  for (const DomCode& c : kDomCodes) {
    if (c.code == code) return findPcKey(c.pcKeyName);
  }
  return nullptr;
}

// The system keys: modifiers that are no key of the PC.
bool isSystemKey(std::string_view code) {
  for (const std::string_view m : {"MetaLeft", "MetaRight", "OSLeft", "OSRight"}) {
    if (code == m) return true;
  }
  return false;
}

bool isFunctionKey(std::string_view name, int first, int last) {
  for (int n = first; n <= last; ++n) {
    if (name == "F" + std::to_string(n)) return true;
  }
  return false;
}

// The key's one character as UTF-8, or empty for a key name ("Enter", "Dead", "Unidentified").
std::string_view typedCharacter(std::string_view key) {
  int codePoints = 0;
  for (const char c : key) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
  }
  return codePoints == 1 ? key : std::string_view{};
}

// The character the layout types with the key, as far as Ctrl needs it: its ASCII letters.
char32_t layoutCharacter(std::string_view typed) {
  return typed.size() == 1 ? static_cast<char32_t>(static_cast<unsigned char>(typed[0])) : 0;
}

// Keys whose browser action the game must not share: the game reads them. The browser keeps
// everything else (reload, close, fullscreen, the developer tools, its menus).
bool gameReads(const PcKey& pc, const DomKey& key) {
  if (key.meta) return false;
  const std::string_view name = pc.name;
  const bool plain = !key.ctrl && !key.alt;
  if (name == "F1" || name == "F2" || name == "F6") return plain || (key.shift && !key.ctrl);
  if (name == "Esc" || name == "Backspace") return !key.alt;
  if (name == "Up" || name == "Down" || name == "Left" || name == "Right") return plain;
  if (isFunctionKey(name, 3, 12)) return false;
  for (const std::string_view other :
       {"Home", "End", "Page Up", "Page Down", "Insert", "Delete", "Print Screen"}) {
    if (name == other) return false;
  }
  // Ctrl+Z acts as F1: the Z of the layout, on whichever of its typing keys it puts it.
  if (key.ctrl && !key.alt && (key.key == "z" || key.key == "Z")) return true;
  // Typing keys: characters of the layout (AltGr included), Enter, Tab, Space and the keypad.
  return plain || key.altGraph;
}

}  // namespace

KeyModifiers DomKeyTranslator::modifiers(const DomKey& key) const {
  KeyModifiers m;
  if (key.shift) {
    m.rightShift = rightShift_;
    m.leftShift = leftShift_ || !rightShift_;
  }
  m.ctrl = key.ctrl;
  m.alt = key.alt;
  m.altGr = key.altGraph;
  m.numLock = key.numLock;
  m.capsLock = key.capsLock;
  return m;
}

DomKeyTranslator::Result DomKeyTranslator::keyDown(const DomKey& key) {
  Result result;
  if (key.code == "ShiftLeft") leftShift_ = true;
  if (key.code == "ShiftRight") rightShift_ = true;
  if (!key.shift) leftShift_ = rightShift_ = false;

  const PcKey* pc = pcKeyOfCode(key.code);
  if (pc == nullptr) {
    if (!isSystemKey(key.code)) keyboard_.otherKeyDown();
    return result;
  }
  // A dead key types nothing: the next key brings the composed character.
  const std::string_view typed = typedCharacter(key.key);
  const PcKeyboard::Result played =
      keyboard_.keyDown({*pc, modifiers(key), key.repeat, typed, layoutCharacter(typed)});
  result.command = played.command;
  result.preventDefault = played.always || (!isModifierOrLock(*pc) && gameReads(*pc, key));
  // A key left to the browser is the browser's alone: F11 goes full screen without also typing
  // a character 0 into the answer. The keyboard has still seen it (a composition, a held key).
  if (played.press && result.preventDefault) result.presses.push_back(*played.press);
  return result;
}

DomKeyTranslator::Result DomKeyTranslator::keyUp(const DomKey& key) {
  Result result;
  if (key.code == "ShiftLeft") leftShift_ = false;
  if (key.code == "ShiftRight") rightShift_ = false;
  if (const PcKey* pc = pcKeyOfCode(key.code)) {
    if (const auto press = keyboard_.keyUp(*pc, modifiers(key))) {
      result.presses.push_back(*press);
      result.preventDefault = true;
    }
  }
  return result;
}

void DomKeyTranslator::reset() {
  leftShift_ = rightShift_ = false;
  keyboard_.reset();
}

}  // namespace zr::frontend
