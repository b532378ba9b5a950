#pragma once
// --replay FILE --check: the recording replayed in virtual time, as fast as the machine allows,
// with no display, terminal or audio device; one line tells what it found.

#include <ostream>
#include <string>
#include <string_view>

#include "console/host.h"
#include "frontend/common/program_run.h"
#include "frontend/common/replay.h"

namespace zr::frontend {

// The host of a replay in virtual time: the clock moves only when the program sleeps, a sleep ends
// at its deadline or where the replay ends it, and the replay decides where the run stops.
class ReplayHost : public Host {
 public:
  void attach(Replay& replay) { replay_ = &replay; }

  Micros now() override { return now_; }
  Micros timeOfDay() override { return replay_->timeOfDay(); }
  void sleepUntil(Micros deadline) override;
  void wake() override {}  // only the replay's own sleeps end early
  void present(const ScreenState& /*screen*/) override {}

 private:
  Replay* replay_ = nullptr;
  Micros now_ = 0;
};

// Replays the recording at `path` with `program` and writes its one line on `out` (a damaged
// recording's on `errors`, as "<program>: <path>: what"). Returns the exit status: 0 verified, 1
// diverged, 2 damaged, 3 cut off.
int checkRecording(const std::string& path, const Program& program, std::string_view programName,
                   std::ostream& out, std::ostream& errors);

// The same for a recording already read.
ReplayOutcome checkRecording(recording::Recording recording, const Program& program,
                             std::ostream& errors);

}  // namespace zr::frontend
