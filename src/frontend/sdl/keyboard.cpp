#include "frontend/sdl/keyboard.h"

#include <utility>

#include "console/cp437.h"

namespace zr::frontend {

namespace {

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
      return unlessAlt(27);
    case SDL_SCANCODE_BACKSPACE:
      return unlessAlt(ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      return unlessAlt(ctrl || shift ? 0 : 9);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return unlessAlt(ctrl ? 10 : 13);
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
  // Letters, digits and the function keys run in the orders of both tables.
  switch (s) {
    case SDL_SCANCODE_ESCAPE:
      return 1;
    case SDL_SCANCODE_0:
      return 11;
    case SDL_SCANCODE_MINUS:
      return 12;
    case SDL_SCANCODE_EQUALS:
      return 13;
    case SDL_SCANCODE_BACKSPACE:
      return 14;
    case SDL_SCANCODE_TAB:
      return 15;
    case SDL_SCANCODE_Q:
      return 16;
    case SDL_SCANCODE_W:
      return 17;
    case SDL_SCANCODE_E:
      return 18;
    case SDL_SCANCODE_R:
      return 19;
    case SDL_SCANCODE_T:
      return 20;
    case SDL_SCANCODE_Y:
      return 21;
    case SDL_SCANCODE_U:
      return 22;
    case SDL_SCANCODE_I:
      return 23;
    case SDL_SCANCODE_O:
      return 24;
    case SDL_SCANCODE_P:
      return 25;
    case SDL_SCANCODE_LEFTBRACKET:
      return 26;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 27;
    case SDL_SCANCODE_RETURN:
      return 28;
    case SDL_SCANCODE_KP_ENTER:
      return 28;
    case SDL_SCANCODE_LCTRL:
      return 29;
    case SDL_SCANCODE_RCTRL:
      return 29;
    case SDL_SCANCODE_A:
      return 30;
    case SDL_SCANCODE_S:
      return 31;
    case SDL_SCANCODE_D:
      return 32;
    case SDL_SCANCODE_F:
      return 33;
    case SDL_SCANCODE_G:
      return 34;
    case SDL_SCANCODE_H:
      return 35;
    case SDL_SCANCODE_J:
      return 36;
    case SDL_SCANCODE_K:
      return 37;
    case SDL_SCANCODE_L:
      return 38;
    case SDL_SCANCODE_SEMICOLON:
      return 39;
    case SDL_SCANCODE_APOSTROPHE:
      return 40;
    case SDL_SCANCODE_GRAVE:
      return 41;
    case SDL_SCANCODE_LSHIFT:
      return 42;
    case SDL_SCANCODE_BACKSLASH:
      return 43;
    case SDL_SCANCODE_NONUSHASH:
      return 43;
    case SDL_SCANCODE_Z:
      return 44;
    case SDL_SCANCODE_X:
      return 45;
    case SDL_SCANCODE_C:
      return 46;
    case SDL_SCANCODE_V:
      return 47;
    case SDL_SCANCODE_B:
      return 48;
    case SDL_SCANCODE_N:
      return 49;
    case SDL_SCANCODE_M:
      return 50;
    case SDL_SCANCODE_COMMA:
      return 51;
    case SDL_SCANCODE_PERIOD:
      return 52;
    case SDL_SCANCODE_SLASH:
      return 53;
    case SDL_SCANCODE_KP_DIVIDE:
      return 53;
    case SDL_SCANCODE_RSHIFT:
      return 54;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 55;
    case SDL_SCANCODE_PRINTSCREEN:
      return 55;
    case SDL_SCANCODE_LALT:
      return 56;
    case SDL_SCANCODE_RALT:
      return 56;
    case SDL_SCANCODE_SPACE:
      return 57;
    case SDL_SCANCODE_CAPSLOCK:
      return 58;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 69;
    case SDL_SCANCODE_PAUSE:
      return 69;
    case SDL_SCANCODE_SCROLLLOCK:
      return 70;
    case SDL_SCANCODE_KP_7:
      return 71;
    case SDL_SCANCODE_HOME:
      return 71;
    case SDL_SCANCODE_KP_8:
      return 72;
    case SDL_SCANCODE_UP:
      return 72;
    case SDL_SCANCODE_KP_9:
      return 73;
    case SDL_SCANCODE_PAGEUP:
      return 73;
    case SDL_SCANCODE_KP_MINUS:
      return 74;
    case SDL_SCANCODE_KP_4:
      return 75;
    case SDL_SCANCODE_LEFT:
      return 75;
    case SDL_SCANCODE_KP_5:
      return 76;
    case SDL_SCANCODE_KP_6:
      return 77;
    case SDL_SCANCODE_RIGHT:
      return 77;
    case SDL_SCANCODE_KP_PLUS:
      return 78;
    case SDL_SCANCODE_KP_1:
      return 79;
    case SDL_SCANCODE_END:
      return 79;
    case SDL_SCANCODE_KP_2:
      return 80;
    case SDL_SCANCODE_DOWN:
      return 80;
    case SDL_SCANCODE_KP_3:
      return 81;
    case SDL_SCANCODE_PAGEDOWN:
      return 81;
    case SDL_SCANCODE_KP_0:
      return 82;
    case SDL_SCANCODE_INSERT:
      return 82;
    case SDL_SCANCODE_KP_PERIOD:
      return 83;
    case SDL_SCANCODE_DELETE:
      return 83;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 86;
    case SDL_SCANCODE_F11:
      return 87;
    case SDL_SCANCODE_F12:
      return 88;
    default:
      break;
  }
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<std::uint8_t>(2 + s - SDL_SCANCODE_1);
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) {
    return static_cast<std::uint8_t>(59 + s - SDL_SCANCODE_F1);
  }
  return 0;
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
