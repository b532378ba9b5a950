#pragma once
// How the game's thread runs the program, the same for every front end: to its end, until the front
// end ends it, or until a usage error, which the console reports on the screen and this run writes
// on the front end's error stream (the program's entry hands it standard error).

#include <functional>
#include <ostream>

#include "console/console.h"

namespace zr::frontend {

enum class ProgramEnd {
  finished,    // the program returned (Esc at the menu)
  ended,       // the front end ended it (window closed, a signal)
  usageError,  // reported; the front end shows it until a key is pressed, then exits non-zero
};

using Program = std::function<void(Console&)>;

ProgramEnd runProgramGuarded(Console& console, const Program& program, std::ostream& errors);

}  // namespace zr::frontend
