#pragma once
// The bytes that bring a terminal from the frame it shows to the next one: only the cells whose
// look changed are written, the cursor moved over the unchanged ones, colours set only when they
// change, characters in UTF-8. Blinking is drawn, not left to the terminal: a blinking cell shows
// its character or a blank by the phase given, the same in every terminal. On the Linux console,
// which has no bright backgrounds, blanks, blocks, quadrants and sextants are drawn the way round
// that puts a bright colour in the foreground.

#include <optional>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_colour.h"
#include "frontend/terminal/terminal_frame.h"

namespace zr::frontend::terminal {

class TerminalWriter {
 public:
  explicit TerminalWriter(ColourDepth depth) : depth_(depth) {}

  // Appends to `out` the bytes that make the terminal show `frame` at the blink phase (`blinkOn`:
  // blinking characters shown). The first update, the first after redrawNext() and one of another
  // size clear the terminal and write every cell. The terminal's cursor ends at the frame's cursor
  // and shown, or hidden when the frame has none; it is hidden while cells are written. Nothing is
  // appended when the terminal already shows the frame.
  void update(const TerminalFrame& frame, bool blinkOn, std::string& out);
  std::string update(const TerminalFrame& frame, bool blinkOn);

  // What the terminal shows is no longer known (it was resized, or the program was stopped and
  // continued): the next update writes everything.
  void redrawNext() { redrawNext_ = true; }

 private:
  void moveTo(TerminalPosition target, std::string& out);
  void writeCell(const TerminalCell& cell, std::string& out);

  ColourDepth depth_;
  bool redrawNext_ = true;
  TerminalSize size_;
  std::vector<TerminalCell> shown_;  // what the terminal shows; blinking already decided
  // The terminal's state as the bytes written so far leave it; none where unknown.
  std::optional<Rgb> foreground_, background_;  // as the terminal shows them
  std::optional<TerminalPosition> position_;
  std::optional<bool> cursorShown_;
};

}  // namespace zr::frontend::terminal
