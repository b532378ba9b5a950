#include "frontend/sdl/keyboard.h"

#include <array>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "frontend/common/pc_keys.h"

namespace zr::frontend {

namespace {

// Which PC key each of SDL's keys is, by its position on the keyboard.
struct SdlKey {
  SDL_Scancode scancode;
  std::string_view pcKeyName;
};
constexpr SdlKey kSdlKeys[] = {
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, "="},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "Q"},
    {SDL_SCANCODE_W, "W"},
    {SDL_SCANCODE_E, "E"},
    {SDL_SCANCODE_R, "R"},
    {SDL_SCANCODE_T, "T"},
    {SDL_SCANCODE_Y, "Y"},
    {SDL_SCANCODE_U, "U"},
    {SDL_SCANCODE_I, "I"},
    {SDL_SCANCODE_O, "O"},
    {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, "["},
    {SDL_SCANCODE_RIGHTBRACKET, "]"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_LCTRL, "Ctrl"},
    {SDL_SCANCODE_A, "A"},
    {SDL_SCANCODE_S, "S"},
    {SDL_SCANCODE_D, "D"},
    {SDL_SCANCODE_F, "F"},
    {SDL_SCANCODE_G, "G"},
    {SDL_SCANCODE_H, "H"},
    {SDL_SCANCODE_J, "J"},
    {SDL_SCANCODE_K, "K"},
    {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_SEMICOLON, ";"},
    {SDL_SCANCODE_APOSTROPHE, "'"},
    {SDL_SCANCODE_GRAVE, "`"},
    {SDL_SCANCODE_LSHIFT, "Left Shift"},
    {SDL_SCANCODE_BACKSLASH, "\\"},
    {SDL_SCANCODE_NONUSHASH, "\\"},
    {SDL_SCANCODE_Z, "Z"},
    {SDL_SCANCODE_X, "X"},
    {SDL_SCANCODE_C, "C"},
    {SDL_SCANCODE_V, "V"},
    {SDL_SCANCODE_B, "B"},
    {SDL_SCANCODE_N, "N"},
    {SDL_SCANCODE_M, "M"},
    {SDL_SCANCODE_COMMA, ","},
    {SDL_SCANCODE_PERIOD, "."},
    {SDL_SCANCODE_SLASH, "/"},
    {SDL_SCANCODE_RSHIFT, "Right Shift"},
    {SDL_SCANCODE_KP_MULTIPLY, "Keypad *"},
    {SDL_SCANCODE_LALT, "Alt"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
    {SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
    {SDL_SCANCODE_KP_0, "Keypad 0"},
    {SDL_SCANCODE_KP_1, "Keypad 1"},
    {SDL_SCANCODE_KP_2, "Keypad 2"},
    {SDL_SCANCODE_KP_3, "Keypad 3"},
    {SDL_SCANCODE_KP_4, "Keypad 4"},
    {SDL_SCANCODE_KP_5, "Keypad 5"},
    {SDL_SCANCODE_KP_6, "Keypad 6"},
    {SDL_SCANCODE_KP_7, "Keypad 7"},
    {SDL_SCANCODE_KP_8, "Keypad 8"},
    {SDL_SCANCODE_KP_9, "Keypad 9"},
    {SDL_SCANCODE_KP_MINUS, "Keypad -"},
    {SDL_SCANCODE_KP_PLUS, "Keypad +"},
    {SDL_SCANCODE_KP_PERIOD, "Keypad ."},
    {SDL_SCANCODE_NONUSBACKSLASH, "102nd key"},
    {SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
    {SDL_SCANCODE_RCTRL, "Right Ctrl"},
    {SDL_SCANCODE_KP_DIVIDE, "Keypad /"},
    {SDL_SCANCODE_PRINTSCREEN, "Print Screen"},
    {SDL_SCANCODE_RALT, "Right Alt"},
    {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_PAGEUP, "Page Up"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_PAGEDOWN, "Page Down"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
};

// SDL's scan codes to set-1 codes, made from the table above when the program is compiled.
constexpr auto kScanCodes = [] {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> codes{};
  for (const SdlKey& key : kSdlKeys) codes[key.scancode] = pcKey(key.pcKeyName).scanCode;
  return codes;
}();

bool isModifierOrLock(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_PAUSE:
      return true;
    default:
      return false;
  }
}

bool isAlt(SDL_Scancode s) {
  return s == SDL_SCANCODE_LALT || s == SDL_SCANCODE_RALT;
}

// The digit of a keypad digit key, or -1.
int keypadDigit(SDL_Scancode s) {
  if (s == SDL_SCANCODE_KP_0) return 0;
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return s - SDL_SCANCODE_KP_1 + 1;
  return -1;
}

// The character of a key that never types text (Enter, Esc, the function and editing keys, the
// keypad while it moves the cursor), or none for keys whose character comes from the layout.
std::optional<std::uint8_t> fixedCharacter(SDL_Scancode s, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const auto unlessAlt = [&](std::uint8_t c) -> std::uint8_t { return alt ? 0 : c; };
  switch (s) {
    case SDL_SCANCODE_ESCAPE:
      return unlessAlt(pcKey("Esc").character);
    case SDL_SCANCODE_BACKSPACE:
      return unlessAlt(ctrl ? 127 : pcKey("Backspace").character);
    case SDL_SCANCODE_TAB:
      return unlessAlt(ctrl ? 0 : shift ? pcKey("Tab").shifted : pcKey("Tab").character);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return unlessAlt(ctrl ? 10 : pcKey("Enter").character);
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_PRINTSCREEN:
      return 0;
    default:
      break;
  }
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 0;
  // Keypad digits and the point type text while Num Lock is on (Shift turns that round); otherwise
  // they move the cursor. Keypad 5 without Num Lock has no character.
  if (keypadDigit(s) >= 0 || s == SDL_SCANCODE_KP_PERIOD) {
    const bool numLock = (mod & KMOD_NUM) != 0;
    if (numLock == shift) return 0;
  }
  return std::nullopt;
}

// Ctrl with a key of the layout: letters give 1-26, as on the PC; a few punctuation keys the codes
// after them. Other combinations give nothing.
std::optional<std::uint8_t> controlCharacter(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uint8_t>(sym - SDLK_a + 1);
  switch (sym) {
    case SDLK_LEFTBRACKET:
      return 27;
    case SDLK_BACKSLASH:
      return 28;
    case SDLK_RIGHTBRACKET:
      return 29;
    case SDLK_6:
      return 30;
    case SDLK_MINUS:
      return 31;
    case SDLK_SPACE:
      return 32;
    case SDLK_2:
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::uint8_t pcScanCode(SDL_Scancode s) {
  return static_cast<std::size_t>(s) < kScanCodes.size() ? kScanCodes[s] : 0;
}

std::uint8_t pcShiftState(Uint16 mod) {
  std::uint8_t state = 0;
  if (mod & KMOD_RSHIFT) state |= shift::rightShift;
  if (mod & KMOD_LSHIFT) state |= shift::leftShift;
  if (mod & KMOD_CTRL) state |= shift::ctrl;
  if (mod & KMOD_ALT) state |= shift::alt;
  if (mod & KMOD_NUM) state |= shift::numLock;
  if (mod & KMOD_CAPS) state |= shift::capsLock;
  return state;
}

KeyTranslator::Command KeyTranslator::feed(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return keyDown(event.key);
    case SDL_KEYUP:
      keyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      text(event.text.text);
      break;
    default:
      break;
  }
  return Command::none;
}

KeyTranslator::Command KeyTranslator::keyDown(const SDL_KeyboardEvent& key) {
  const SDL_Scancode s = key.keysym.scancode;
  const Uint16 mod = key.keysym.mod;
  modifiers_ = mod;
  waiting_.reset();  // a key still waiting for its text got none
  swallowText_ = false;
  const std::uint8_t shiftState = pcShiftState(mod);
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;

  // Ctrl+Pause and Ctrl+Scroll Lock are the PC's Break key.
  if ((s == SDL_SCANCODE_PAUSE || s == SDL_SCANCODE_SCROLLLOCK) && ctrl) {
    presses_.push_back({0, scan::scrollLock, shiftState});
    return Command::none;
  }
  if (isModifierOrLock(s)) {
    if (isAlt(s) && key.repeat == 0 && !composing_) composed_ = 0;
    return Command::none;
  }
  if (alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER)) {
    return key.repeat == 0 ? Command::toggleFullscreen : Command::none;
  }
  // Alt with keypad digits: the code is delivered when Alt is let go.
  if (alt && keypadDigit(s) >= 0) {
    if (key.repeat == 0) {
      composing_ = true;
      composed_ = (composed_ * 10 + keypadDigit(s)) % 256;
    }
    swallowText_ = true;
    return Command::none;
  }
  composing_ = false;
  composed_ = 0;

  const std::uint8_t scanCode = pcScanCode(s);
  if (scanCode == 0) return Command::none;
  if (const auto fixed = fixedCharacter(s, mod)) {
    presses_.push_back({*fixed, scanCode, shiftState});
    swallowText_ = true;
    return Command::none;
  }
  if ((mod & KMOD_LALT) != 0) {  // Alt with a character key: no character, as on the PC
    presses_.push_back({0, scanCode, shiftState});
    swallowText_ = true;
    return Command::none;
  }
  if (ctrl && (mod & KMOD_RALT) == 0) {
    if (const auto control = controlCharacter(key.keysym.sym)) {
      presses_.push_back({*control, scanCode, shiftState});
    }
    swallowText_ = true;
    return Command::none;
  }
  // A printable key: its character comes with the text input that follows. Right Alt alone is the
  // layout's AltGr, part of how the character is typed, not a shift of the PC's own.
  const bool altGr = (mod & KMOD_RALT) != 0;
  waiting_ = Waiting{scanCode, static_cast<std::uint8_t>(
                                   altGr ? shiftState & ~shift::alt & ~shift::ctrl : shiftState)};
  return Command::none;
}

void KeyTranslator::keyUp(const SDL_KeyboardEvent& key) {
  modifiers_ = key.keysym.mod;
  if (isAlt(key.keysym.scancode) && (key.keysym.mod & KMOD_ALT) == 0 && composing_) {
    presses_.push_back({static_cast<std::uint8_t>(composed_), 0, pcShiftState(key.keysym.mod)});
    composing_ = false;
    composed_ = 0;
  }
}

void KeyTranslator::text(const char* utf8) {
  if (std::exchange(swallowText_, false)) return;
  const std::vector<std::uint8_t> codes = utf8ToCp437(utf8);
  std::size_t i = 0;
  if (waiting_) {
    if (!codes.empty()) presses_.push_back({codes[0], waiting_->scanCode, waiting_->shift});
    waiting_.reset();
    i = 1;
  }
  // Text with no key of its own (a dead key's or compose key's result, an input method).
  const std::uint8_t shiftState = static_cast<std::uint8_t>(pcShiftState(modifiers_) & ~shift::alt);
  for (; i < codes.size(); ++i) presses_.push_back({codes[i], 0, shiftState});
}

void KeyTranslator::endOfBatch() {
  waiting_.reset();
  swallowText_ = false;
}

void KeyTranslator::reset() {
  endOfBatch();
  composing_ = false;
  composed_ = 0;
}

std::vector<KeyPress> KeyTranslator::takePresses() {
  return std::exchange(presses_, {});
}

}  // namespace zr::frontend
