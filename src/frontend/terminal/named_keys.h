#pragma once
// The keys a terminal names rather than types (escape sequences and control codes), each a key of
// the PC key table (frontend/common/pc_keys.h), and the presses they give on the PC keyboard
// (frontend/common/pc_keyboard.h): the same the window gives them under Shift, Ctrl and Alt.

#include <cstdint>

#include "console/key_press.h"
#include "frontend/common/pc_keys.h"

namespace zr::frontend {

// The key of a US layout that, with Ctrl, gives a control code 0-31 (0 is Ctrl+2, 1-26 Ctrl+A to
// Ctrl+Z, 27-31 Ctrl with [ \ ] 6 -); none for other codes.
const PcKey* controlCodeKey(std::uint8_t code);

// The keys a terminal sends as escape sequences or control codes, each one key of the table.
enum class NamedKey : std::uint8_t {
  escape,
  enter,
  backspace,
  tab,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  keypadCenter,  // keypad 5 while it moves the cursor
  f1,            // f1..f12 follow in order
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
};

// F1 + n for n = 0..11.
NamedKey functionKey(int index);

// The press of a key without text of its own, held with `shiftState` (shift:: bits): Esc, Enter,
// Backspace and Tab keep their control character only as far as the PC keyboard keeps it
// (Ctrl+Enter 10, Ctrl+Backspace 127, none with Alt); the others have character 0.
KeyPress namedKeyPress(NamedKey key, std::uint8_t shiftState);

}  // namespace zr::frontend
