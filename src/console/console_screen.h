#pragma once
// The console's own screen: what is shown (ScreenState, handed to the host as it is) and the print
// model's working state, which no front end sees.

#include <cstdint>

#include "console/screen_state.h"

namespace zr {

struct ConsoleScreen : ScreenState {
  bool modeSet = false;      // false until the layer first sets a mode of its own
  bool wrapPending = false;  // the move to the next line is deferred until the next character
  bool keyLineShown = false;
  std::uint8_t attribute = 7;  // the attribute the next character is written in
  int graphicsTextColour = 3;  // graphics mode: the colour text is drawn in (0-3)

  friend bool operator==(const ConsoleScreen&, const ConsoleScreen&) = default;
};

}  // namespace zr
