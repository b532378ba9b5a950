/*
 * Replays a recording in virtual time and turns what it finds into one line and an exit status.
 * The clock jumps to each deadline instead of waiting.
 */
#include "frontend/common/replay_check.h"

#include <algorithm>

namespace zr::frontend {

void ReplayHost::sleepUntil(Micros deadline) {
  // Asked before the clock moves, so a run that ends here does not gain the time of this sleep.
  if (replay_->stopsHere()) throw ProgramExit{};
  now_ = std::max(now_, deadline);
}

ReplayOutcome checkRecording(recording::Recording recording, const Program& program,
                             std::ostream& errors) {
  ReplayHost host;
  Console console(host);
  Replay replay(std::move(recording), console);
  // Needed before the program runs, as the host's sleeps and clock readings go through the replay.
  host.attach(replay);
  console.setJournal(&replay);
  const ProgramEnd end = runProgramGuarded(console, program, errors);
  return replay.finish(recording::endKindOf(end));
}

int checkRecording(const std::string& path, const Program& program, std::string_view programName,
                   std::ostream& out, std::ostream& errors) {
  recording::ReadResult read = recording::readRecordingFile(path);
  if (!read.recording) {
    errors << programName << ": " << path << ": " << read.error << '\n';
    return 2;
  }
  const ReplayOutcome outcome = checkRecording(std::move(*read.recording), program, errors);
  out << outcome.line << '\n' << std::flush;
  return outcome.status();
}

}  // namespace zr::frontend
