/*
 * Plays a game in the terminal on the calling thread while a second thread waits for the chosen
 * moment and then signals the process. Both write their times into the caller's Ending.
 */
#include "support/terminal_at_moment.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "frontend/posix/signal_pipe.h"

namespace zr::testing {

void blockTerminalSignals() {
  constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
  frontend::blockSignals(kSignals);
}

int terminateTerminalAt(Moment moment, const frontend::terminal::TerminalOptions& options,
                        Ending& ending, std::ostream& errors) {
  blockTerminalSignals();  // the terminator below must not take them itself
  MomentPlay play(moment);
  std::thread terminator([&] {
    // On false the thread leaves without a signal, and requested stays as the caller set it.
    if (!play.waitUntilReached()) return;
    ending.requested = true;
    ending.requestedAt = std::chrono::steady_clock::now();
    kill(getpid(), SIGTERM);
  });
  const int status = frontend::terminal::playInTerminal(
      [&](Console& console) { play.play(console); }, options, errors);
  ending.returnedAt = std::chrono::steady_clock::now();
  // The thread holds references to play and ending, so it is joined before either is read or left.
  // returnedAt is taken earlier to keep this wait out of it.
  terminator.join();
  ending.pastTheMoment = play.pastTheMoment();
  return status;
}

}  // namespace zr::testing
