#include "frontend/common/pc_keyboard.h"

#include <initializer_list>
#include <string>

#include "console/cp437.h"

namespace zr::frontend {

namespace {

bool isNamed(const PcKey& key, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (key.name == name) return true;
  }
  return false;
}

bool isAlt(const PcKey& key) {
  return isNamed(key, {"Alt", "Right Alt"});
}

// The digit of a keypad digit key, or -1.
int keypadDigit(const PcKey& key) {
  const std::string_view name = key.name;
  if (name.size() == 8 && name.starts_with("Keypad ") && name[7] >= '0' && name[7] <= '9') {
    return name[7] - '0';
  }
  return -1;
}

bool isFunctionKey(const PcKey& key) {
  const std::string_view name = key.name;
  return name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
}

// The character of a key that never types text of the layout (Enter, Esc, the function and editing
// keys, the keypad while it moves the cursor), or none for keys whose character is the layout's.
std::optional<std::uint8_t> fixedCharacter(const PcKey& key, const KeyModifiers& m) {
  const auto unlessAlt = [&](std::uint8_t c) -> std::uint8_t { return m.alt ? 0 : c; };
  if (isNamed(key, {"Esc"})) return unlessAlt(key.character);
  if (isNamed(key, {"Backspace"})) return unlessAlt(m.ctrl ? 127 : key.character);
  if (isNamed(key, {"Tab"})) {
    return unlessAlt(m.ctrl ? 0 : m.shift() ? key.shifted : key.character);
  }
  if (isNamed(key, {"Enter", "Keypad Enter"})) return unlessAlt(m.ctrl ? 10 : key.character);
  if (isNamed(key, {"Up", "Down", "Left", "Right", "Home", "End", "Page Up", "Page Down", "Insert",
                    "Delete", "Print Screen"}) ||
      isFunctionKey(key)) {
    return 0;
  }
  // Keypad digits and the point type text while Num Lock is on (Shift turns that round); otherwise
  // they move the cursor. Keypad 5 without Num Lock has no character.
  if (keypadDigit(key) >= 0 || isNamed(key, {"Keypad ."})) {
    if (m.numLock == m.shift()) return 0;
  }
  return std::nullopt;
}

// Ctrl with a key: letters give 1-26, as on the PC, by the letter the layout puts there; a few
// punctuation keys, by their place on the keyboard, the codes around them.
std::optional<std::uint8_t> controlCharacter(const PcKey& key, char32_t layoutCharacter) {
  if (layoutCharacter >= 'a' && layoutCharacter <= 'z') {
    return static_cast<std::uint8_t>(layoutCharacter - 'a' + 1);
  }
  if (layoutCharacter >= 'A' && layoutCharacter <= 'Z') {
    return static_cast<std::uint8_t>(layoutCharacter - 'A' + 1);
  }
  switch (key.character) {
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

// The text a key of the table types by itself: letters in capitals with Shift or Caps Lock (not
// both), other keys their shifted character with Shift where they have one.
std::string tableText(const PcKey& key, const KeyModifiers& m) {
  const std::uint8_t c = key.character;
  const bool letter = c >= 'a' && c <= 'z';
  const bool shifted = letter ? m.shift() != m.capsLock : m.shift() && key.shifted != 0;
  const std::uint8_t typed = shifted ? key.shifted : c;
  return typed == 0 ? std::string{} : std::string(1, static_cast<char>(typed));
}

bool isAsciiLetter(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The press of an ASCII character typed with its key on a US layout.
KeyPress usKeyPress(std::uint8_t character) {
  if (const auto typing = keyTyping(character)) {
    return pressOf(*typing->key, typing->shift ? shift::leftShift : 0);
  }
  return KeyPress{character, 0, 0};
}

}  // namespace

std::uint8_t shiftStateOf(const KeyModifiers& m) {
  std::uint8_t state = 0;
  if (m.rightShift) state |= shift::rightShift;
  if (m.leftShift) state |= shift::leftShift;
  if (m.ctrl) state |= shift::ctrl;
  if (m.alt) state |= shift::alt;
  if (m.numLock) state |= shift::numLock;
  if (m.capsLock) state |= shift::capsLock;
  return state;
}

KeyModifiers modifiersOf(std::uint8_t state) {
  KeyModifiers m;
  m.rightShift = (state & shift::rightShift) != 0;
  m.leftShift = (state & shift::leftShift) != 0;
  m.ctrl = (state & shift::ctrl) != 0;
  m.alt = (state & shift::alt) != 0;
  m.numLock = (state & shift::numLock) != 0;
  m.capsLock = (state & shift::capsLock) != 0;
  return m;
}

bool isModifierOrLock(const PcKey& key) {
  return isNamed(key, {"Ctrl", "Right Ctrl", "Left Shift", "Right Shift", "Alt", "Right Alt",
                       "Caps Lock", "Num Lock", "Scroll Lock", "Pause"});
}

PcKeyOutcome pcKeyPress(const PcKeyDown& down) {
  const PcKey& key = down.key;
  const KeyModifiers& m = down.modifiers;
  const std::uint8_t state = shiftStateOf(m);
  if (const auto fixed = fixedCharacter(key, m)) return {KeyPress{*fixed, key.scanCode, state}};
  if (m.alt && !m.altGr) return {KeyPress{0, key.scanCode, state}};  // no character, as on the PC
  if (m.ctrl && !m.altGr) {
    const auto control = controlCharacter(key, down.layoutCharacter);
    if (!control) return {};
    return {KeyPress{*control, key.scanCode, state}};
  }
  // A key that types the layout's text. AltGr is part of how the character is typed, not a shift
  // of the PC's own.
  const auto typedState =
      static_cast<std::uint8_t>(m.altGr ? state & ~shift::alt & ~shift::ctrl : state);
  const KeyPress press{0, key.scanCode, typedState};
  if (!down.text) return {press, true};
  const std::vector<KeyPress> typed = typedPresses(press, *down.text, typedState);
  if (typed.empty()) return {};
  return {typed.front()};
}

std::vector<KeyPress> typedPresses(std::optional<KeyPress> awaiting, std::string_view utf8,
                                   std::uint8_t shiftState) {
  std::vector<KeyPress> presses;
  const auto rest = static_cast<std::uint8_t>(shiftState & ~shift::alt);
  for (const std::uint8_t code : utf8ToCp437(utf8)) {
    if (awaiting) {
      presses.push_back({code, awaiting->scanCode, awaiting->shift});
      awaiting.reset();
    } else {
      presses.push_back({code, 0, rest});
    }
  }
  return presses;
}

PcKeyboard::Result PcKeyboard::keyDown(const PcKeyDown& down) {
  const PcKey& key = down.key;
  const KeyModifiers& m = down.modifiers;
  Result result;
  if (isNamed(key, {"Pause", "Scroll Lock"}) && m.ctrl) {
    result.press = KeyPress{0, scan::scrollLock, shiftStateOf(m)};
    result.always = true;
    return result;
  }
  if (isModifierOrLock(key)) {
    if (isAlt(key) && !down.repeat && !composing_) composed_ = 0;
    return result;
  }
  if (m.alt && isNamed(key, {"Enter", "Keypad Enter"})) {
    if (!down.repeat) result.command = Command::toggleFullscreen;
    result.always = true;
    return result;
  }
  if (m.alt && keypadDigit(key) >= 0) {  // the code is given when Alt is let go
    if (!down.repeat) {
      composing_ = true;
      composed_ = (composed_ * 10 + keypadDigit(key)) % 256;
    }
    result.always = true;
    result.tookItsText = true;
    return result;
  }
  otherKeyDown();
  const PcKeyOutcome outcome = pcKeyPress(down);
  result.press = outcome.press;
  result.awaitsText = outcome.awaitsText;
  result.tookItsText = !outcome.awaitsText;
  return result;
}

std::optional<KeyPress> PcKeyboard::keyUp(const PcKey& key, const KeyModifiers& modifiers) {
  if (!isAlt(key) || modifiers.alt || !composing_) return std::nullopt;
  const KeyPress press{static_cast<std::uint8_t>(composed_), 0, shiftStateOf(modifiers)};
  reset();
  return press;
}

void PcKeyboard::otherKeyDown() {
  composing_ = false;
  composed_ = 0;
}

void PcKeyboard::reset() {
  otherKeyDown();
}

std::vector<KeyPress> PcKeyboard::tap(const PcKey& key, const KeyModifiers& modifiers) {
  const std::string text = tableText(key, modifiers);
  std::vector<KeyPress> presses;
  PcKeyDown down{key, modifiers, false, text, static_cast<char32_t>(key.character)};
  if (const auto press = keyDown(down).press) presses.push_back(*press);
  if (const auto press = keyUp(key, modifiers)) presses.push_back(*press);
  return presses;
}

std::vector<KeyPress> usLayoutPresses(std::string_view utf8) {
  std::vector<KeyPress> presses;
  bool afterCarriageReturn = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto byte = static_cast<std::uint8_t>(utf8[at]);
    const bool lineFeedOfCrLf = byte == '\n' && afterCarriageReturn;
    afterCarriageReturn = byte == '\r';
    if (byte >= 0x80) {  // one character of two to four bytes
      std::size_t end = at + 1;
      while (end < utf8.size() && (static_cast<std::uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
      for (const std::uint8_t code : utf8ToCp437(utf8.substr(at, end - at))) {
        presses.push_back(isAsciiLetter(code) ? usKeyPress(code) : KeyPress{code, 0, 0});
      }
      at = end;
      continue;
    }
    ++at;
    if (byte == '\r' || (byte == '\n' && !lineFeedOfCrLf)) {
      presses.push_back(pressOf(pcKey("Enter")));
    } else if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      presses.push_back(usKeyPress(byte));
    }
  }
  return presses;
}

}  // namespace zr::frontend
