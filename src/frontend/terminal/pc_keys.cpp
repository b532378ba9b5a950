#include "frontend/terminal/pc_keys.h"

#include <array>

namespace zr::frontend {

namespace {

constexpr std::uint8_t kShifted = 0x80;

// For each printable ASCII character from 32: its key's scan code, with kShifted when the
// character needs Shift.
constexpr std::array<std::uint8_t, 95> kPrintable = {
    57,                              // space
    2 | kShifted,                    // !
    40 | kShifted,                   // "
    4 | kShifted,                    // #
    5 | kShifted,                    // $
    6 | kShifted,                    // %
    8 | kShifted,                    // &
    40,                              // '
    10 | kShifted,                   // (
    11 | kShifted,                   // )
    9 | kShifted,                    // *
    13 | kShifted,                   // +
    51,                              // ,
    12,                              // -
    52,                              // .
    53,                              // /
    11, 2, 3, 4, 5, 6, 7, 8, 9, 10,  // 0-9
    39 | kShifted,                   // :
    39,                              // ;
    51 | kShifted,                   // <
    13,                              // =
    52 | kShifted,                   // >
    53 | kShifted,                   // ?
    3 | kShifted,                    // @
    // A-Z
    30 | kShifted, 48 | kShifted, 46 | kShifted, 32 | kShifted, 18 | kShifted, 33 | kShifted,
    34 | kShifted, 35 | kShifted, 23 | kShifted, 36 | kShifted, 37 | kShifted, 38 | kShifted,
    50 | kShifted, 49 | kShifted, 24 | kShifted, 25 | kShifted, 16 | kShifted, 19 | kShifted,
    31 | kShifted, 20 | kShifted, 22 | kShifted, 47 | kShifted, 17 | kShifted, 45 | kShifted,
    21 | kShifted, 44 | kShifted,
    26,             // [
    43,             // backslash
    27,             // ]
    7 | kShifted,   // ^
    12 | kShifted,  // _
    41,             // `
    // a-z
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45,
    21, 44,
    26 | kShifted,  // {
    43 | kShifted,  // |
    27 | kShifted,  // }
    41 | kShifted,  // ~
};

constexpr std::uint8_t scanOf(NamedKey key) {
  switch (key) {
    case NamedKey::escape:
      return scan::escape;
    case NamedKey::enter:
      return scan::enter;
    case NamedKey::backspace:
      return scan::backspace;
    case NamedKey::tab:
      return scan::tab;
    case NamedKey::up:
      return scan::up;
    case NamedKey::down:
      return scan::down;
    case NamedKey::left:
      return scan::left;
    case NamedKey::right:
      return scan::right;
    case NamedKey::home:
      return 71;
    case NamedKey::end:
      return 79;
    case NamedKey::pageUp:
      return 73;
    case NamedKey::pageDown:
      return 81;
    case NamedKey::insert:
      return 82;
    case NamedKey::del:
      return 83;
    case NamedKey::keypadCenter:
      return 76;
    case NamedKey::f11:
      return scan::f11;
    case NamedKey::f12:
      return scan::f12;
    default:
      return static_cast<std::uint8_t>(scan::f1 +
                                       (static_cast<int>(key) - static_cast<int>(NamedKey::f1)));
  }
}

}  // namespace

std::optional<UsKey> usKeyFor(std::uint8_t character) {
  if (character < 32 || character > 126) return std::nullopt;
  const std::uint8_t entry = kPrintable[character - 32u];
  return UsKey{static_cast<std::uint8_t>(entry & ~kShifted), (entry & kShifted) != 0};
}

std::uint8_t controlCodeScan(std::uint8_t code) {
  if (code >= 1 && code <= 26) return usKeyFor(static_cast<std::uint8_t>('a' + code - 1))->scanCode;
  switch (code) {
    case 0:
      return usKeyFor('2')->scanCode;
    case 27:
      return usKeyFor('[')->scanCode;
    case 28:
      return usKeyFor('\\')->scanCode;
    case 29:
      return usKeyFor(']')->scanCode;
    case 30:
      return usKeyFor('6')->scanCode;
    case 31:
      return usKeyFor('-')->scanCode;
    default:
      return 0;
  }
}

NamedKey functionKey(int index) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + index);
}

KeyPress namedKeyPress(NamedKey key, std::uint8_t shiftState) {
  const bool alt = (shiftState & shift::alt) != 0;
  const bool ctrl = (shiftState & shift::ctrl) != 0;
  const bool shifted = (shiftState & (shift::leftShift | shift::rightShift)) != 0;
  std::uint8_t character = 0;
  switch (key) {
    case NamedKey::escape:
      character = alt ? 0 : 27;
      break;
    case NamedKey::enter:
      character = alt ? 0 : ctrl ? 10 : 13;
      break;
    case NamedKey::backspace:
      character = alt ? 0 : ctrl ? 127 : 8;
      break;
    case NamedKey::tab:
      character = alt || ctrl || shifted ? 0 : 9;
      break;
    default:
      break;
  }
  return {character, scanOf(key), shiftState};
}

}  // namespace zr::frontend
