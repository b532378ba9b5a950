#pragma once
// The terminal front end: the game played in the terminal of standard input and output. The
// program runs on a thread of its own (the threaded host); this thread sleeps in poll on the
// terminal's input, a pipe the signal handlers write to and a pipe the program's thread writes to
// when it publishes a screen, with a timeout only for what is due (the end of an Esc's wait for the
// rest of a sequence, the blink phase while something blinks). It decodes the input into PC key
// presses for the program and writes only the cells of the terminal that changed. While the
// terminal is too small for the screen, the program's clock is held and no key reaches it.

#include <optional>
#include <ostream>

#include "frontend/common/program_run.h"
#include "frontend/common/recorder.h"
#include "frontend/common/replay.h"
#include "frontend/terminal/mosaic_characters.h"

namespace zr::frontend::terminal {

struct TerminalOptions {
  bool openAudio = true;  // false: the speaker plays in silence without looking for a device
  bool verbose = false;   // true: the sound library's own diagnostics are kept too
  // The cells of the graphics screen; none: quadrants, or half blocks on the Linux console, whose
  // fonts seldom have quadrants.
  std::optional<CellKind> cells;
  Recorder* recorder = nullptr;  // records the run when given
  Replay* replay = nullptr;      // plays a recording back when given, `replaySpeed` times faster
  int replaySpeed = 1;
};

// Plays the program and returns the exit status: 0 when it ended (Esc at the menu), 1 after a usage
// error (its report shown until a key is pressed) or when the terminal cannot be taken over or
// drawn on (TERM=dumb, a locale of another character set than UTF-8), 128 + the signal's number
// after SIGINT, SIGTERM, SIGHUP or SIGQUIT (129 when the terminal hangs up, 130 after Ctrl+C on a
// terminal too small). Any other signal that would end the process gives the terminal back and
// then ends it as that signal does.
// The front end's messages (a usage error's text, the lack of an audio device) go to `errors`, and
// whatever else reached standard error meanwhile is written there, once the terminal is restored.
// Call it with no other thread running that could take the signals it answers.
int playInTerminal(const Program& program, const TerminalOptions& options, std::ostream& errors);

}  // namespace zr::frontend::terminal
