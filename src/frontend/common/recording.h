#pragma once
// A recording of one run: what the program took in from outside (the key presses, each at its place
// among the console's operations, and the two start-up readings of the time of day) and the checks
// that let a replay verify itself (the screen and the notes each time a recorded key is taken in,
// and at the end). The text form is one line per event; see the README for the format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/key_press.h"
#include "console/run_journal.h"
#include "frontend/common/program_run.h"

namespace zr::frontend::recording {

// The first word of every recording, and the version of the format this program writes and reads.
inline constexpr std::string_view kFormatName = "zembo-race-recording";
inline constexpr int kFormatVersion = 1;

// What the console held at a check: a hash of the screen, and how many notes were queued so far
// with a hash of them all.
struct Checks {
  std::uint64_t screen = 0;
  std::uint64_t notes = 0;
  std::uint64_t noteHash = 0;

  friend bool operator==(const Checks&, const Checks&) = default;
};

// How a run ended: by itself (Esc at the menu), ended from outside (the window closed, a signal,
// a replay stopped), or on a usage error.
enum class EndKind { finished, ended, usageError };
EndKind endKindOf(ProgramEnd end);

struct Event {
  enum class Kind {
    clock,  // a start-up reading of the time of day (`time`: microseconds since midnight)
    press,  // presses offered to the console at `point` (one, or several for a paste)
    woke,   // the numbered sleep at `point` ended early, at `time`
    key,    // a press (`presses[0]`) was taken from the key queue at look `point.looks`
    end,    // the run ended at `point`
    polls,  // the front end slept off empty key polls `time` at a time (the console's usual
            // batch when there is no such event), which the replay does too
  };
  Kind kind = Kind::press;
  Micros time = 0;  // since the run began, but for `clock`
  RunPoint point;
  std::vector<KeyPress> presses;  // press (several: a paste), key
  bool paste = false;             // press
  Checks checks;                  // key, end
  EndKind end = EndKind::finished;
  int line = 0;  // where it stands in its file (reading only)

  friend bool operator==(const Event&, const Event&) = default;
};

// The first line: the format, its version and the program's version that wrote it.
std::string headerLine(std::string_view programVersion);
// One event as its line, with its line end.
std::string eventLine(const Event& event);

struct Recording {
  std::string programVersion;  // of the program that made it
  std::vector<Event> events;
  bool complete = false;  // false: cut off (no end event, or the last line cut short)
};

// What reading a recording's text gave: the recording, or what is wrong and where.
struct ReadResult {
  std::optional<Recording> recording;
  std::string error;  // "line N: ..." when damaged
};
ReadResult parseRecording(std::string_view text);

// Reads the file at `path` (a missing file or a directory is an error, with the reason).
ReadResult readRecordingFile(const std::string& path);

// A press as a recording writes it: character, scan code and shift state in hexadecimal
// ("0d:1c:00" for Enter).
std::string keyText(const KeyPress& press);

// "12.345 s": a run's time as a message gives it.
std::string runTimeText(Micros time);

}  // namespace zr::frontend::recording
