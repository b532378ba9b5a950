// Zembo Race: the program's entry. Reads the platform's options, chooses the window or the terminal
// and runs the game on its own thread.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/front_end_choice.h"
#include "frontend/common/options.h"
#include "frontend/common/recorder.h"
#include "frontend/common/replay_check.h"
#include "frontend/common/text_output.h"
#include "frontend/posix/exit_signals.h"
#include "frontend/sdl/window.h"
#include "frontend/terminal/terminal_front_end.h"
#include "game/main_loop.h"

#ifndef ZR_VERSION
// Stands in when the build defines no version. The same string is printed for the version option
// and handed to the recording file.
#define ZR_VERSION "0"
#endif

namespace {

constexpr std::string_view kProgram = "zembo-race";

// The one entry point given to the window, the terminal and the replay check, so all three run the
// same program. No event callbacks are passed.
void game(zr::Console& console) {
  zr::game::runProgram(console);
}

// A variable that exists but is empty counts as not set, so DISPLAY="" does not announce a
// display.
bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// What the run records or replays.
struct RunJournals {
  // Both pointers are borrowed from main, which keeps the objects until the front end has
  // returned; null means nothing is recorded or replayed.
  zr::frontend::Recorder* recorder = nullptr;
  zr::frontend::Replay* replay = nullptr;
};

// The window's run, or nothing when it cannot be opened (the reason in `error`).
std::optional<int> playInWindow(const zr::frontend::Options& options, const RunJournals& journals,
                                std::string& error) {
  zr::frontend::WindowFrontEnd window;
  window.host().record(journals.recorder);
  window.host().replay(journals.replay, options.speed);
  // Declared after the window, so it is destroyed first and its callback does not outlive the
  // window it refers to. The exit status follows the shell's custom: SIGINT (2) gives 130, SIGTERM
  // (15) gives 143.
  zr::frontend::ExitSignalWatcher signals(
      [&window](int signal) { window.requestQuit(128 + signal); });
  const bool opened = window.open({options.fullscreen, options.scale, options.verbose}, error);
  // Printed before the result is tested, so the notices appear even when the window did not open.
  for (const std::string& notice : window.notices()) {
    std::cerr << kProgram << ": " << notice << '\n';
  }
  if (!opened) return std::nullopt;
  return window.run(game, std::cerr);
}

// The character cells asked for; none leaves the choice to the terminal front end.
std::optional<zr::frontend::terminal::CellKind> cellsChosen(zr::frontend::Options::Graphics kind) {
  using Graphics = zr::frontend::Options::Graphics;
  using zr::frontend::terminal::CellKind;
  switch (kind) {
    case Graphics::cells:
      return CellKind::quadrants;
    case Graphics::sextants:
      return CellKind::sextants;
    case Graphics::halfblocks:
      return CellKind::halfBlocks;
    // These name no kind of cell; the choice itself still reaches the terminal front end through
    // its graphics field. With no default label, a compiler that warns about switches can point
    // out a new value left unhandled.
    case Graphics::automatic:
    case Graphics::sixel:
    case Graphics::kitty:
      break;
  }
  return std::nullopt;
}

// options.sound opens the audio device even over SSH; without it, a non-empty SSH_CONNECTION keeps
// the device closed.
int playInTerminal(const zr::frontend::Options& options, const RunJournals& journals) {
  // Over SSH the audio device is the far machine's.
  const bool openAudio = options.sound || !environmentSet("SSH_CONNECTION");
  return zr::frontend::terminal::playInTerminal(game,
                                                {.openAudio = openAudio,
                                                 .verbose = options.verbose,
                                                 .cells = cellsChosen(options.graphics),
                                                 .graphics = options.graphics,
                                                 .recorder = journals.recorder,
                                                 .replay = journals.replay,
                                                 .replaySpeed = options.speed},
                                                std::cerr);
}

// The front end's status, or after a replay its line on standard output and its status.
int statusOf(int frontEndStatus, const zr::frontend::Replay* replay) {
  // A replay that has no outcome leaves the front end's own status standing; otherwise the
  // outcome's status replaces it.
  if (replay == nullptr || !replay->outcome()) return frontEndStatus;
  std::cout << replay->outcome()->line << '\n' << std::flush;
  return replay->outcome()->status();
}

}  // namespace

int main(int argc, char** argv) {
  using zr::frontend::Options;
  using zr::frontend::Start;
  // Before any thread starts, so that only the window's watcher ever sees SIGINT and SIGTERM.
  zr::frontend::blockExitSignals();

  // The views point into argv's own storage, which lasts as long as the program, so nothing is
  // copied.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const Options options = zr::frontend::parseOptions(args);
  // Its result is the process's exit status: 0 when the text was written, 1 when standard output
  // failed.
  const auto print = [&](const std::string& text) {
    std::string error;
    if (zr::frontend::writeText(stdout, text, error)) return 0;
    std::cerr << kProgram << ": cannot write to standard output: " << error << '\n';
    return 1;
  };
  // Every action except play returns from inside the switch, so the code below it can count on a
  // game being wanted.
  switch (options.action) {
    case Options::Action::help:
      return print(zr::frontend::helpText(kProgram));
    case Options::Action::version:
      return print(std::string(kProgram) + " " + ZR_VERSION + "\n");
    case Options::Action::usageError:
      std::cerr << kProgram << ": " << options.error << '\n' << zr::frontend::usageText(kProgram);
      return 2;
    case Options::Action::play:
      break;
  }

  // A recording to replay is read first: a damaged one is refused before anything opens.
  std::optional<zr::frontend::Replay> replay;
  if (!options.replayPath.empty()) {
    zr::frontend::recording::ReadResult read =
        zr::frontend::recording::readRecordingFile(options.replayPath);
    if (!read.recording) {
      std::cerr << kProgram << ": " << options.replayPath << ": " << read.error << '\n';
      return 2;
    }
    // A check returns here, before recordPath is looked at and before a front end is chosen: it
    // opens no window and writes no recording.
    if (options.check) {
      const zr::frontend::ReplayOutcome outcome =
          zr::frontend::checkRecording(std::move(*read.recording), game, std::cerr);
      std::cout << outcome.line << '\n' << std::flush;
      return outcome.status();
    }
    replay.emplace(std::move(*read.recording));
  }

  // A recording that cannot be written is refused before anything opens.
  zr::frontend::RecordingFile recordingFile;
  // Declared after the file, so it is destroyed before the file it was built on.
  std::optional<zr::frontend::Recorder> recorder;
  if (!options.recordPath.empty()) {
    std::string error;
    if (!recordingFile.open(options.recordPath, ZR_VERSION, error)) {
      std::cerr << kProgram << ": cannot write the recording " << options.recordPath << ": "
                << error << '\n';
      return 2;
    }
    recorder.emplace(recordingFile);
  }
  // These point inside the two optionals above, which must not be reset or filled again while a
  // front end is running.
  const RunJournals journals{recorder ? &*recorder : nullptr, replay ? &*replay : nullptr};

  const zr::frontend::Surroundings around{
      .display = environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY"),
      .inputIsTerminal = isatty(STDIN_FILENO) != 0,
      .outputIsTerminal = isatty(STDOUT_FILENO) != 0,
  };
  const Start start = zr::frontend::startFor(options.frontEnd, around);
  if (start == Start::nowhere) {
    std::cerr << kProgram << ": " << zr::frontend::nowhereReason(options.frontEnd, around) << '\n';
    return 1;
  }
  if (start == Start::window || start == Start::windowElseTerminal) {
    std::string error;
    // The condition asks whether there is a status, not whether it is nonzero: a run that ended
    // with 0 returns here too, and only a window that did not open goes on below.
    if (const auto status = playInWindow(options, journals, error)) {
      return statusOf(*status, journals.replay);
    }
    if (start == Start::window) {
      std::cerr << kProgram << ": no display available (" << error
                << "); the game needs a window to play in\n";
      return 1;
    }
    std::cerr << kProgram << ": no window could be opened (" << error
              << "); playing in the terminal\n";
  }
  // Reached when the terminal was chosen or when windowElseTerminal got no window. In the second
  // case the game has not yet run, so the same journals can serve here.
  return statusOf(playInTerminal(options, journals), journals.replay);
}
