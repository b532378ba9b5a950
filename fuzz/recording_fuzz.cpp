// The recording reader on any bytes, since recordings come from other people: it never crashes and
// gives either a recording or one line naming what is wrong; a recording it accepts writes back to
// a text that reads as the same events; and a short one replays against the game to an outcome
// (verified, diverged or cut off), never a crash or a hang. Input: the file's bytes.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "frontend/common/recording.h"
#include "frontend/common/replay_check.h"
#include "fuzz_checks.h"
#include "game/main_loop.h"

namespace {

using zr::frontend::recording::Event;
using zr::frontend::recording::Recording;
using zr::fuzz::check;
using zr::fuzz::fail;
using zr::fuzz::shown;

// Replays stay short: the game polls its title about 2000 times a second of its own, two looks a
// poll, so a recording whose events lie this many looks in replays within a few virtual minutes.
constexpr std::uint64_t kMaxReplayedLook = 400'000;

std::string written(const Recording& recording) {
  std::string text = zr::frontend::recording::headerLine(recording.programVersion);
  for (const Event& event : recording.events) text += zr::frontend::recording::eventLine(event);
  return text;
}

bool sameEvents(const Recording& a, const Recording& b) {
  if (a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    Event x = a.events[i];
    Event y = b.events[i];
    x.line = y.line = 0;
    if (!(x == y)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zr::frontend::recording::ReadResult read = zr::frontend::recording::parseRecording(bytes);
  if (!read.recording) {
    check(!read.error.empty() && read.error.find('\n') == std::string::npos,
          "a refused recording gets one line");
    return 0;
  }
  const Recording& recording = *read.recording;
  const std::string text = written(recording);
  const zr::frontend::recording::ReadResult again = zr::frontend::recording::parseRecording(text);
  if (!again.recording) fail("a recording read writes back readably", again.error);
  if (!sameEvents(recording, *again.recording) ||
      again.recording->programVersion != recording.programVersion) {
    fail("a recording read writes back to the same events", shown(text));
  }
  const bool ended = !recording.events.empty() && recording.events.back().kind == Event::Kind::end;
  check(again.recording->complete == ended, "a written recording is complete when it ends");

  for (const Event& event : recording.events) {
    if (event.point.looks > kMaxReplayedLook) return 0;
  }
  std::ostringstream errors;
  const zr::frontend::ReplayOutcome outcome = zr::frontend::checkRecording(
      recording, [](zr::Console& console) { zr::game::runProgram(console); }, errors);
  check(!outcome.line.empty() && outcome.line.find('\n') == std::string::npos,
        "a replay ends with one line");
  check(outcome.status() == 0 || outcome.status() == 1 || outcome.status() == 3,
        "a replay's status is 0, 1 or 3");
  return 0;
}
