#pragma once
// Which front end the program starts: the one the command line names, else the window where a
// display can be opened and the terminal where none can.

#include <string>

#include "frontend/common/options.h"

namespace zr::frontend {

// What the program finds around it when it starts.
struct Surroundings {
  bool display = false;  // DISPLAY or WAYLAND_DISPLAY is set
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;

  bool terminal() const { return inputIsTerminal && outputIsTerminal; }
};

enum class Start {
  window,              // the window, or an error when it cannot be opened
  terminal,            // the terminal
  windowElseTerminal,  // the window, and the terminal when the window cannot be opened
  nowhere,             // neither: nowhereReason says why
};

Start startFor(Options::FrontEnd frontEnd, const Surroundings& around);

// The one line that says why there is nowhere to play (no trailing newline).
std::string nowhereReason(Options::FrontEnd frontEnd, const Surroundings& around);

}  // namespace zr::frontend
