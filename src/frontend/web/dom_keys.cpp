#include "frontend/web/dom_keys.h"

#include <array>
#include <string>

#include "console/cp437.h"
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

bool isModifierOrLock(std::string_view code) {
  for (const std::string_view m :
       {"ControlLeft", "ControlRight", "ShiftLeft", "ShiftRight", "AltLeft", "AltRight", "CapsLock",
        "NumLock", "ScrollLock", "Pause", "MetaLeft", "MetaRight", "OSLeft", "OSRight"}) {
    if (code == m) return true;
  }
  return false;
}

bool isAlt(std::string_view code) {
  return code == "AltLeft" || code == "AltRight";
}

// The digit of a keypad digit key, or -1.
int keypadDigit(std::string_view code) {
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9') {
    return code[6] - '0';
  }
  return -1;
}

bool isFunctionKey(std::string_view name, int first, int last) {
  for (int n = first; n <= last; ++n) {
    if (name == "F" + std::to_string(n)) return true;
  }
  return false;
}

// The character of a key that never types text (Enter, Esc, the function and editing keys, the
// keypad while it moves the cursor), or none for keys whose character comes from the layout.
std::optional<std::uint8_t> fixedCharacter(const PcKey& pc, const DomKey& key) {
  const auto unlessAlt = [&](std::uint8_t c) -> std::uint8_t { return key.alt ? 0 : c; };
  const std::string_view name = pc.name;
  if (name == "Esc") return unlessAlt(pc.character);
  if (name == "Backspace") return unlessAlt(key.ctrl ? 127 : pc.character);
  if (name == "Tab") return unlessAlt(key.ctrl ? 0 : key.shift ? pc.shifted : pc.character);
  if (name == "Enter" || name == "Keypad Enter") return unlessAlt(key.ctrl ? 10 : pc.character);
  for (const std::string_view editing : {"Up", "Down", "Left", "Right", "Home", "End", "Page Up",
                                         "Page Down", "Insert", "Delete", "Print Screen"}) {
    if (name == editing) return 0;
  }
  if (isFunctionKey(name, 1, 12)) return 0;
  // Keypad digits and the point type text while Num Lock is on (Shift turns that round); otherwise
  // they move the cursor. Keypad 5 without Num Lock has no character.
  if (keypadDigit(key.code) >= 0 || key.code == "NumpadDecimal") {
    if (key.numLock == key.shift) return 0;
  }
  return std::nullopt;
}

// The key's one character as UTF-8, or empty for a key name ("Enter", "Dead", "Unidentified").
std::string_view typedCharacter(std::string_view key) {
  int codePoints = 0;
  for (const char c : key) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
  }
  return codePoints == 1 ? key : std::string_view{};
}

// Ctrl with a key: letters give 1-26, as on the PC; a few punctuation keys the codes after them.
// Letters come from the layout; the others by the key's unshifted character on a US layout.
std::optional<std::uint8_t> controlCharacter(const PcKey& pc, const DomKey& key) {
  const std::string_view typed = typedCharacter(key.key);
  if (typed.size() == 1) {
    const char c = typed[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 1);
  }
  switch (pc.character) {
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '6':
      return 30;
    case '-':
      return 31;
    case ' ':
      return 32;
    case '2':
      return 0;
    default:
      return std::nullopt;
  }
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
  if (name == "Z" && key.ctrl && !key.alt) return true;  // Ctrl+Z acts as F1
  if (isFunctionKey(name, 3, 12)) return false;
  for (const std::string_view other :
       {"Home", "End", "Page Up", "Page Down", "Insert", "Delete", "Print Screen"}) {
    if (name == other) return false;
  }
  // Typing keys: characters of the layout (AltGr included), Enter, Tab, Space and the keypad.
  return plain || key.altGraph;
}

}  // namespace

std::uint8_t DomKeyTranslator::shiftState(const DomKey& key) const {
  std::uint8_t state = 0;
  if (key.shift) {
    if (rightShift_) state |= shift::rightShift;
    if (leftShift_ || !rightShift_) state |= shift::leftShift;
  }
  if (key.ctrl) state |= shift::ctrl;
  if (key.alt) state |= shift::alt;
  if (key.numLock) state |= shift::numLock;
  if (key.capsLock) state |= shift::capsLock;
  return state;
}

DomKeyTranslator::Result DomKeyTranslator::keyDown(const DomKey& key) {
  Result result;
  if (key.code == "ShiftLeft") leftShift_ = true;
  if (key.code == "ShiftRight") rightShift_ = true;
  if (!key.shift) leftShift_ = rightShift_ = false;
  const std::uint8_t state = shiftState(key);

  // Ctrl+Pause and Ctrl+Scroll Lock are the PC's Break key.
  if ((key.code == "Pause" || key.code == "ScrollLock") && key.ctrl) {
    result.presses.push_back({0, scan::scrollLock, state});
    result.preventDefault = true;
    return result;
  }
  if (isModifierOrLock(key.code)) {
    if (isAlt(key.code) && !key.repeat && !composing_) composed_ = 0;
    return result;
  }
  if (key.alt && !key.altGraph && (key.code == "Enter" || key.code == "NumpadEnter")) {
    if (!key.repeat) result.command = Command::toggleFullscreen;
    result.preventDefault = true;
    return result;
  }
  // Alt with keypad digits: the code is delivered when Alt is let go.
  if (key.alt && keypadDigit(key.code) >= 0) {
    if (!key.repeat) {
      composing_ = true;
      composed_ = (composed_ * 10 + keypadDigit(key.code)) % 256;
    }
    result.preventDefault = true;
    return result;
  }
  composing_ = false;
  composed_ = 0;

  const PcKey* pc = pcKeyOfCode(key.code);
  if (pc == nullptr) return result;
  result.preventDefault = gameReads(*pc, key);
  if (const auto fixed = fixedCharacter(*pc, key)) {
    result.presses.push_back({*fixed, pc->scanCode, state});
    return result;
  }
  if (key.alt && !key.altGraph) {  // Alt with a character key: no character, as on the PC
    result.presses.push_back({0, pc->scanCode, state});
    return result;
  }
  if (key.ctrl && !key.altGraph) {
    if (const auto control = controlCharacter(*pc, key)) {
      result.presses.push_back({*control, pc->scanCode, state});
    }
    return result;
  }
  // A printable key: the character the layout types. AltGr is part of how it is typed, not a
  // shift of the PC's own. A dead key waits for the next key, which brings the composed character.
  const std::vector<std::uint8_t> codes = utf8ToCp437(typedCharacter(key.key));
  if (codes.empty()) return result;
  const auto typedState =
      static_cast<std::uint8_t>(key.altGraph ? state & ~shift::alt & ~shift::ctrl : state);
  result.presses.push_back({codes[0], pc->scanCode, typedState});
  return result;
}

DomKeyTranslator::Result DomKeyTranslator::keyUp(const DomKey& key) {
  Result result;
  if (key.code == "ShiftLeft") leftShift_ = false;
  if (key.code == "ShiftRight") rightShift_ = false;
  if (isAlt(key.code) && !key.alt && composing_) {
    result.presses.push_back({static_cast<std::uint8_t>(composed_), 0, shiftState(key)});
    result.preventDefault = true;
    composing_ = false;
    composed_ = 0;
  }
  return result;
}

void DomKeyTranslator::reset() {
  leftShift_ = rightShift_ = false;
  composing_ = false;
  composed_ = 0;
}

}  // namespace zr::frontend
