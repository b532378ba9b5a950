// The terminal front end ended by SIGTERM at the game's hard moments: during a race, during the
// winner's tune, and while the farewell tones hold the game on a full note queue; with SDL's dummy
// audio device driving the speaker and with no audio device at all. Each run is a process of its
// own on a pseudo-terminal of its own that exits with the front end's status as the program's
// entry does: it must end with 128 + SIGTERM, the terminal's modes given back, and no hang
// (SIGALRM ends a run that lasts 20 s).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "support/game_moments.h"
#include "support/pty_pair.h"
#include "support/terminal_at_moment.h"

namespace zr::testing {
namespace {

// Reads and drops what the program writes to the terminal, as a terminal would show it.
void drain(int master) {
  char bytes[4096];
  pollfd in{master, POLLIN, 0};
  while (poll(&in, 1, -1) > 0 && read(master, bytes, sizeof bytes) > 0) {
  }
}

// In the death test's child: the run, then the exit as the program's entry would make it.
[[noreturn]] void terminateTheTerminalAt(Moment moment, const AudioDrive& drive) {
  alarm(kHangSeconds);
  blockTerminalSignals();  // before the drain starts, so that only the front end takes them
  const PtyPair pty(80, 25);
  if (!pty.ok()) std::exit(103);
  const termios found = pty.modes();
  dup2(pty.slave(), STDIN_FILENO);
  dup2(pty.slave(), STDOUT_FILENO);
  std::thread(drain, pty.master()).detach();
  setenv("SDL_AUDIODRIVER", drive.driver, 1);
  Ending ending;
  const int status = terminateTerminalAt(moment, {.openAudio = true, .verbose = false, .cells = {}},
                                         ending, std::cerr);
  exitUnlessEndedAtTheMoment(moment, ending, "SIGTERM came");
  if (!sameModes(pty.modes(), found)) {
    std::cerr << "the terminal's modes were not given back\n";
    std::exit(104);
  }
  std::exit(status);
}

void expectSigtermEndsTheProgram(Moment moment) {
  for (const AudioDrive& drive : kAudioDrives) {
    EXPECT_EXIT(terminateTheTerminalAt(moment, drive), ::testing::ExitedWithCode(128 + SIGTERM),
                drive.errors)
        << "SIGTERM " << describe(moment) << ", " << drive.name
        << " (a hang ends with SIGALRM after " << kHangSeconds << " s)";
  }
}

TEST(TerminalEnded, DuringARace) {
  expectSigtermEndsTheProgram(Moment::raceUnderWay);
}

TEST(TerminalEnded, DuringTheWinnersTune) {
  expectSigtermEndsTheProgram(Moment::winnersTune);
}

TEST(TerminalEnded, WhileTheFarewellTonesHoldTheGameOnAFullNoteQueue) {
  expectSigtermEndsTheProgram(Moment::farewellOnAFullQueue);
}

}  // namespace
}  // namespace zr::testing
