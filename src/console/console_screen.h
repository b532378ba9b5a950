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
  // No pixel has been set since the buffer was last cleared, so clearing it again can be skipped:
  // a race switches modes and clears its screen several times over a blank picture.
  bool pixelsBlank = true;

  void clearPixels() {
    if (!pixelsBlank) pixels.fill(0);
    pixelsBlank = true;
  }

  friend bool operator==(const ConsoleScreen&, const ConsoleScreen&) = default;
};

}  // namespace zr
