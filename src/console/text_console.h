#pragma once
// The text screen and its print model: the state the print model keeps beside the screen itself
// (console_screen.h). The keyboard and the line editor have headers of their own.

#include "console/text_console_keyboard.h"
#include "console/text_console_line_input.h"

namespace zr {

struct TextConsoleState {
  // The cell that received the last character (where an erase goes while wrap pending).
  int lastRow = 1;
  int lastColumn = 1;
};

}  // namespace zr
