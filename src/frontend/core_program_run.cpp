/*
 * Runs the program and turns the way it leaves into a ProgramEnd. A usage error goes to the stream
 * first, then to the console, where an exit during the report counts as ended.
 */
#include "frontend/core_program_run.h"

namespace zr::frontend {

ProgramEnd runProgramGuarded(Console& console, const Program& program, std::ostream& errors) {
  try {
    program(console);
    return ProgramEnd::finished;
  } catch (const ProgramExit&) {
    return ProgramEnd::ended;
  } catch (const UsageError& error) {
    errors << error.message() << '\n' << std::flush;
    try {
      console.reportUsageError(error);
      console.host().present(console.screen());
    } catch (const ProgramExit&) {
      return ProgramEnd::ended;
    }
    return ProgramEnd::usageError;
  }
}

}  // namespace zr::frontend
