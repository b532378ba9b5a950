#pragma once
// The PC keyboard as one table: every key with its set-1 scan code, its name and the characters it
// types without and with Shift on the US layout. Every front end maps its own keys to it: the
// window maps SDL's keys by name, a terminal or a page maps typed characters (keyTyping) and key
// names (findPcKey).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key_press.h"

namespace zr::frontend {

struct PcKey {
  std::string_view name;
  std::uint8_t scanCode = 0;   // set 1; the grey keys share the code of their keypad twin
  std::uint8_t character = 0;  // typed without Shift (keypad keys: with Num Lock on); 0: none
  std::uint8_t shifted = 0;    // typed with Shift; 0: none
};

inline constexpr auto kPcKeys = std::to_array<PcKey>({
    // The main block, the function keys and the keypad, in scan-code order.
    {"Esc", 1, 27, 27},
    {"1", 2, '1', '!'},
    {"2", 3, '2', '@'},
    {"3", 4, '3', '#'},
    {"4", 5, '4', '$'},
    {"5", 6, '5', '%'},
    {"6", 7, '6', '^'},
    {"7", 8, '7', '&'},
    {"8", 9, '8', '*'},
    {"9", 10, '9', '('},
    {"0", 11, '0', ')'},
    {"-", 12, '-', '_'},
    {"=", 13, '=', '+'},
    {"Backspace", 14, 8, 8},
    {"Tab", 15, 9, 0},
    {"Q", 16, 'q', 'Q'},
    {"W", 17, 'w', 'W'},
    {"E", 18, 'e', 'E'},
    {"R", 19, 'r', 'R'},
    {"T", 20, 't', 'T'},
    {"Y", 21, 'y', 'Y'},
    {"U", 22, 'u', 'U'},
    {"I", 23, 'i', 'I'},
    {"O", 24, 'o', 'O'},
    {"P", 25, 'p', 'P'},
    {"[", 26, '[', '{'},
    {"]", 27, ']', '}'},
    {"Enter", 28, 13, 13},
    {"Ctrl", 29, 0, 0},
    {"A", 30, 'a', 'A'},
    {"S", 31, 's', 'S'},
    {"D", 32, 'd', 'D'},
    {"F", 33, 'f', 'F'},
    {"G", 34, 'g', 'G'},
    {"H", 35, 'h', 'H'},
    {"J", 36, 'j', 'J'},
    {"K", 37, 'k', 'K'},
    {"L", 38, 'l', 'L'},
    {";", 39, ';', ':'},
    {"'", 40, '\'', '"'},
    {"`", 41, '`', '~'},
    {"Left Shift", 42, 0, 0},
    {"\\", 43, '\\', '|'},
    {"Z", 44, 'z', 'Z'},
    {"X", 45, 'x', 'X'},
    {"C", 46, 'c', 'C'},
    {"V", 47, 'v', 'V'},
    {"B", 48, 'b', 'B'},
    {"N", 49, 'n', 'N'},
    {"M", 50, 'm', 'M'},
    {",", 51, ',', '<'},
    {".", 52, '.', '>'},
    {"/", 53, '/', '?'},
    {"Right Shift", 54, 0, 0},
    {"Keypad *", 55, '*', '*'},
    {"Alt", 56, 0, 0},
    {"Space", 57, ' ', ' '},
    {"Caps Lock", 58, 0, 0},
    {"F1", 59, 0, 0},
    {"F2", 60, 0, 0},
    {"F3", 61, 0, 0},
    {"F4", 62, 0, 0},
    {"F5", 63, 0, 0},
    {"F6", 64, 0, 0},
    {"F7", 65, 0, 0},
    {"F8", 66, 0, 0},
    {"F9", 67, 0, 0},
    {"F10", 68, 0, 0},
    {"Num Lock", 69, 0, 0},
    {"Scroll Lock", 70, 0, 0},
    {"Keypad 7", 71, '7', 0},
    {"Keypad 8", 72, '8', 0},
    {"Keypad 9", 73, '9', 0},
    {"Keypad -", 74, '-', '-'},
    {"Keypad 4", 75, '4', 0},
    {"Keypad 5", 76, '5', 0},
    {"Keypad 6", 77, '6', 0},
    {"Keypad +", 78, '+', '+'},
    {"Keypad 1", 79, '1', 0},
    {"Keypad 2", 80, '2', 0},
    {"Keypad 3", 81, '3', 0},
    {"Keypad 0", 82, '0', 0},
    {"Keypad .", 83, '.', 0},
    {"102nd key", 86, '\\', '|'},
    {"F11", 87, 0, 0},
    {"F12", 88, 0, 0},
    // The grey keys of the enhanced keyboard (sent with an E0 prefix).
    {"Keypad Enter", 28, 13, 13},
    {"Right Ctrl", 29, 0, 0},
    {"Keypad /", 53, '/', '/'},
    {"Print Screen", 55, 0, 0},
    {"Right Alt", 56, 0, 0},
    {"Pause", 69, 0, 0},
    {"Home", 71, 0, 0},
    {"Up", 72, 0, 0},
    {"Page Up", 73, 0, 0},
    {"Left", 75, 0, 0},
    {"Right", 77, 0, 0},
    {"End", 79, 0, 0},
    {"Down", 80, 0, 0},
    {"Page Down", 81, 0, 0},
    {"Insert", 82, 0, 0},
    {"Delete", 83, 0, 0},
});

// Where the key of this name stands in kPcKeys, or kNoPcKey. (Lookups go by index: sanitized
// builds cannot compare addresses in a constant expression.)
inline constexpr std::size_t kNoPcKey = kPcKeys.size();
constexpr std::size_t pcKeyIndex(std::string_view name) {
  for (std::size_t i = 0; i < kPcKeys.size(); ++i) {
    if (kPcKeys[i].name == name) return i;
  }
  return kNoPcKey;
}

// The key of this name, or null.
constexpr const PcKey* findPcKey(std::string_view name) {
  const std::size_t i = pcKeyIndex(name);
  return i == kNoPcKey ? nullptr : &kPcKeys[i];
}

// The key of this name; in a constant expression an unknown name does not compile.
constexpr const PcKey& pcKey(std::string_view name) {
  const std::size_t i = pcKeyIndex(name);
  if (i == kNoPcKey) throw "no PC key of this name";  // a compile error in constant evaluation
  return kPcKeys[i];
}

// The key that types a character on the US layout, and whether Shift is held for it: the main
// block's keys first, so '7' is the 7 key, not the keypad's.
struct TypingKey {
  const PcKey* key = nullptr;
  bool shift = false;
};
constexpr std::optional<TypingKey> keyTyping(std::uint8_t character) {
  if (character == 0) return std::nullopt;
  for (const PcKey& key : kPcKeys) {
    if (key.character == character) return TypingKey{&key, false};
    if (key.shifted == character) return TypingKey{&key, true};
  }
  return std::nullopt;
}

// The press a key gives: its character (shifted while a Shift bit is set) and its scan code.
constexpr KeyPress pressOf(const PcKey& key, std::uint8_t shiftState = 0) {
  const bool shifted = (shiftState & (shift::leftShift | shift::rightShift)) != 0;
  return KeyPress{shifted ? key.shifted : key.character, key.scanCode, shiftState};
}

// The scan codes the console layer knows by name are the table's.
static_assert(pcKey("Esc").scanCode == scan::escape &&
              pcKey("Backspace").scanCode == scan::backspace &&
              pcKey("Tab").scanCode == scan::tab && pcKey("Enter").scanCode == scan::enter &&
              pcKey("F1").scanCode == scan::f1 && pcKey("F10").scanCode == scan::f10 &&
              pcKey("Scroll Lock").scanCode == scan::scrollLock &&
              pcKey("Up").scanCode == scan::up && pcKey("Left").scanCode == scan::left &&
              pcKey("Right").scanCode == scan::right && pcKey("Down").scanCode == scan::down &&
              pcKey("F11").scanCode == scan::f11 && pcKey("F12").scanCode == scan::f12);

}  // namespace zr::frontend
