#pragma once
// Key presses as the PC keyboard reports them, for scripted keys in tests.

#include <cstdint>
#include <ostream>

#include "console/key_press.h"

namespace zr {

// How GoogleTest prints a KeyPress in a failed expectation.
inline void PrintTo(const KeyPress& p, std::ostream* out) {
  *out << "{" << int{p.character} << ", " << int{p.scanCode} << ", " << int{p.shift} << "}";
}

namespace testing::keys {

// Typed text without a key of its own (scan code 0), as the key scripts type answers.
inline constexpr KeyPress character(char c, std::uint8_t shiftState = 0) {
  return KeyPress{static_cast<std::uint8_t>(c), 0, shiftState};
}
inline constexpr KeyPress enter{13, scan::enter, 0};
inline constexpr KeyPress escape{27, scan::escape, 0};
inline constexpr KeyPress backspace{8, scan::backspace, 0};
// F1-F10, F11 and F12 by number, with no character, as the PC reports them.
inline constexpr KeyPress f(int n, std::uint8_t shiftState = 0) {
  return KeyPress{0, static_cast<std::uint8_t>(n <= 10 ? scan::f1 + n - 1 : scan::f11 + n - 11),
                  shiftState};
}
inline constexpr KeyPress up{0, scan::up, 0};
inline constexpr KeyPress down{0, scan::down, 0};
inline constexpr KeyPress left{0, scan::left, 0};
inline constexpr KeyPress home{0, 71, 0};
inline constexpr KeyPress ctrlBreak{0, scan::scrollLock, shift::ctrl};
inline constexpr KeyPress ctrlZ{26, 44, shift::ctrl};
inline constexpr KeyPress alt175{175, 0,
                                 shift::alt};  // Alt held while typing 1, 7, 5 on the keypad

}  // namespace testing::keys
}  // namespace zr
