/*
 * Turns SDL's events into PC key presses and paste commands. feed() sends a key down through the
 * position table to keyboard_, which may give a finished press for presses_ or one that stays in
 * waiting_ until text() brings its character. The order of events matters: the next key down or
 * endOfBatch() drops a press still waiting, so the queued events have to be fed before
 * endOfBatch() is called. Pasted text takes another path, from the command feed() returns to
 * pastedPresses().
 */
#include "frontend/sdl/keyboard.h"

#include <array>
#include <string_view>
#include <utility>

#include "frontend/common/pc_keyboard.h"
#include "frontend/common/pc_keys.h"

namespace zr::frontend {

namespace {

// Which PC key each of SDL's keys is, by its position on the keyboard.
struct SdlKey {
  SDL_Scancode scancode;
  std::string_view pcKeyName;
};
// Rows may stand in any order, and two scancodes may name the same key, as SDL_SCANCODE_BACKSLASH
// and SDL_SCANCODE_NONUSHASH do. A name has to be spelled as pcKeyIndex() knows it.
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

// Which key of the PC table each of SDL's keys is, made from the table above when the program is
// compiled (kNoPcKey: none).
constexpr auto kPcKeyIndex = [] {
  std::array<std::size_t, SDL_NUM_SCANCODES> indices{};
  // 0 is a valid index into kPcKeys, so the keys not listed need a mark of their own.
  indices.fill(kNoPcKey);
  for (const SdlKey& key : kSdlKeys) indices[key.scancode] = pcKeyIndex(key.pcKeyName);
  return indices;
}();

const PcKey* pcKeyOf(SDL_Scancode s) {
  const auto i = static_cast<std::size_t>(s);
  return i < kPcKeyIndex.size() && kPcKeyIndex[i] != kNoPcKey ? &kPcKeys[kPcKeyIndex[i]] : nullptr;
}

// SDL cannot tell AltGr from the right Alt: the right Alt alone is taken as the layout's AltGr
// (it types the character the text input brings), the left Alt as the PC's Alt.
KeyModifiers modifiersOf(Uint16 mod) {
  KeyModifiers m;
  m.leftShift = (mod & KMOD_LSHIFT) != 0;
  m.rightShift = (mod & KMOD_RSHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  // Right Alt alone sets both alt and altGr; with the left Alt held too, altGr is false and only
  // alt remains.
  m.alt = (mod & KMOD_ALT) != 0;
  m.altGr = (mod & KMOD_RALT) != 0 && (mod & KMOD_LALT) == 0;
  m.numLock = (mod & KMOD_NUM) != 0;
  m.capsLock = (mod & KMOD_CAPS) != 0;
  return m;
}

}  // namespace

std::uint8_t pcScanCode(SDL_Scancode s) {
  const PcKey* key = pcKeyOf(s);
  return key == nullptr ? 0 : key->scanCode;
}

std::uint8_t pcShiftState(Uint16 mod) {
  return shiftStateOf(modifiersOf(mod));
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
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE) return Command::pasteSelection;
      break;
    default:
      break;
  }
  return Command::none;
}

// Clears what the previous key left, so that text arriving next is joined to this key and no
// earlier one, then lets keyboard_ decide whether the press is complete, waits for text or is a
// command.
KeyTranslator::Command KeyTranslator::keyDown(const SDL_KeyboardEvent& key) {
  modifiers_ = key.keysym.mod;
  waiting_.reset();  // a key still waiting for its text got none
  swallowText_ = false;
  // Caps Lock and Num Lock do not matter here, while Ctrl or Alt sends Shift+Insert on to the PC
  // keyboard like other keys.
  const bool shiftAlone =
      (modifiers_ & KMOD_SHIFT) != 0 && (modifiers_ & (KMOD_CTRL | KMOD_ALT)) == 0;
  if (key.keysym.scancode == SDL_SCANCODE_INSERT && shiftAlone) {
    keyboard_.otherKeyDown();
    // Holding the keys down pastes once: repeats are taken but give no command.
    return key.repeat == 0 ? Command::pasteClipboard : Command::none;
  }
  const PcKey* pc = pcKeyOf(key.keysym.scancode);
  if (pc == nullptr) {
    keyboard_.otherKeyDown();
    return Command::none;
  }
  // SDL gives keys without a character codes with bit 30 set, so they fall outside the Unicode
  // range and are passed as 0: 'a' goes through as 97, SDLK_F1 (0x4000003A) does not.
  const SDL_Keycode sym = key.keysym.sym;
  const PcKeyboard::Result result =
      keyboard_.keyDown({*pc, modifiersOf(modifiers_), key.repeat != 0, std::nullopt,
                         sym > 0 && sym < 0x110000 ? static_cast<char32_t>(sym) : 0});
  if (result.press) {
    if (result.awaitsText) {
      waiting_ = *result.press;  // its character comes with the text input that follows
    } else {
      presses_.push_back(*result.press);
    }
  }
  swallowText_ = result.tookItsText;
  return result.command == PcKeyboard::Command::toggleFullscreen ? Command::toggleFullscreen
                                                                 : Command::none;
}

// A release can complete a press too, and it leaves waiting_ alone, so text that arrives after the
// key is up still finds its key.
void KeyTranslator::keyUp(const SDL_KeyboardEvent& key) {
  modifiers_ = key.keysym.mod;
  if (const PcKey* pc = pcKeyOf(key.keysym.scancode)) {
    if (const auto press = keyboard_.keyUp(*pc, modifiersOf(modifiers_)))
      presses_.push_back(*press);
  }
}

// Joins the text to the waiting key, if there is one. Text events carry no modifiers, so the shift
// state comes from the latest key event; waiting_ is emptied on the way, and a second text event
// is handled as text without a key.
void KeyTranslator::text(const char* utf8) {
  // The flag is cleared as it is read, so it drops one text event and no more.
  if (std::exchange(swallowText_, false)) return;
  // Text past the waiting key's character has no key of its own (a dead key's or compose key's
  // result, an input method's).
  for (const KeyPress& press :
       typedPresses(std::exchange(waiting_, std::nullopt), utf8, pcShiftState(modifiers_))) {
    presses_.push_back(press);
  }
}

void KeyTranslator::endOfBatch() {
  waiting_.reset();
  // A flag left standing could swallow the text of some later, unrelated input.
  swallowText_ = false;
}

// Presses already complete stay in the queue for takePresses().
void KeyTranslator::reset() {
  endOfBatch();
  keyboard_.reset();
}

std::vector<KeyPress> KeyTranslator::takePresses() {
  return std::exchange(presses_, {});
}

// Commands other than the two pastes leave the text null and give no presses.
std::vector<KeyPress> pastedPresses(KeyTranslator::Command paste) {
  char* text = nullptr;
  if (paste == KeyTranslator::Command::pasteClipboard) text = SDL_GetClipboardText();
  if (paste == KeyTranslator::Command::pasteSelection) text = SDL_GetPrimarySelectionText();
  if (text == nullptr) return {};
  std::vector<KeyPress> presses = usLayoutPresses(text);
  // SDL allocated the string for the caller to free, and the presses are made before it goes.
  SDL_free(text);
  return presses;
}

}  // namespace zr::frontend
