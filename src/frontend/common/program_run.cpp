/*
 * Runs the program on the calling thread and turns its two expected exceptions into return values;
 * any other exception passes through to the caller.
 */
#include "frontend/common/program_run.h"

namespace zr::frontend {

ProgramEnd runProgramGuarded(Console& console, const Program& program, std::ostream& errors) {
  try {
    program(console);
    return ProgramEnd::finished;
  } catch (const ProgramExit&) {
    return ProgramEnd::ended;
  } catch (const UsageError& error) {
    console.reportUsageError(error);  // on the screen, shown at once
    errors << error.message() << '\n' << std::flush;
    return ProgramEnd::usageError;
  }
}

}  // namespace zr::frontend
