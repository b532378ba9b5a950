#pragma once
// A key press as the PC keyboard reports it: character code, set-1 scan code and the shift state
// byte.

#include <cstdint>

namespace zr {

// Bits of the shift state byte, in the layout of the PC's keyboard flags.
namespace shift {
inline constexpr std::uint8_t rightShift = 1;
inline constexpr std::uint8_t leftShift = 2;
inline constexpr std::uint8_t ctrl = 4;
inline constexpr std::uint8_t alt = 8;
inline constexpr std::uint8_t numLock = 32;
inline constexpr std::uint8_t capsLock = 64;
}  // namespace shift

// Set-1 scan codes the layer itself knows about.
namespace scan {
inline constexpr std::uint8_t escape = 1;
inline constexpr std::uint8_t backspace = 14;
inline constexpr std::uint8_t tab = 15;
inline constexpr std::uint8_t enter = 28;
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t scrollLock = 70;  // with Ctrl: Break
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t f11 = 87;
inline constexpr std::uint8_t f12 = 88;
}  // namespace scan

struct KeyPress {
  std::uint8_t character = 0;  // code page 437 code; 0 for keys without a character
  std::uint8_t scanCode = 0;   // set 1; 0 for text that came without a key of its own
  std::uint8_t shift = 0;      // shift:: bits

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace zr
