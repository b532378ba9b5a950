/*
 * Picks the front end from the option and the surroundings, and words the reason when none can
 * start. A terminal counts only when input and output both are one.
 */
#include "frontend/common/front_end_choice.h"

namespace zr::frontend {

Start startFor(Options::FrontEnd frontEnd, const Surroundings& around) {
  switch (frontEnd) {
    case Options::FrontEnd::window:
      // A window asked for by name is tried even with no display found, and has no fallback.
      return Start::window;
    case Options::FrontEnd::terminal:
      return around.terminal() ? Start::terminal : Start::nowhere;
    case Options::FrontEnd::automatic:
      break;
  }
  if (around.display) return around.terminal() ? Start::windowElseTerminal : Start::window;
  return around.terminal() ? Start::terminal : Start::nowhere;
}

std::string nowhereReason(Options::FrontEnd frontEnd, const Surroundings& around) {
  // Meant for a Start::nowhere result: the last case takes it that input is a terminal and output
  // is not.
  const std::string which = !around.inputIsTerminal && !around.outputIsTerminal
                                ? "standard input and output are not terminals"
                            : !around.inputIsTerminal ? "standard input is not a terminal"
                                                      : "standard output is not a terminal";
  if (frontEnd == Options::FrontEnd::terminal) return "--terminal needs a terminal, but " + which;
  return "no display to open a window on, and " + which;
}

}  // namespace zr::frontend
