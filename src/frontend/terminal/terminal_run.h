#pragma once
// The terminal front end's own decisions, apart from the system calls that carry them out: what a
// signal means and how long the loop may sleep. Where a key press goes and how the run ends are the
// rules every front end follows (frontend/common/run_rules.h).

#include <optional>

#include "console/host.h"

namespace zr::frontend::terminal {

// What the loop does when a signal arrives.
enum class SignalMeaning {
  end,     // SIGINT, SIGTERM, SIGHUP, SIGQUIT: the terminal back, exit with 128 + the signal
  stop,    // SIGTSTP: the terminal back, then stop; take it again when continued
  resume,  // SIGCONT: take the terminal again and draw everything
  resize,  // SIGWINCH: draw everything at the new size
  none,
};
SignalMeaning meaningOf(int signal);

// The poll timeout in whole milliseconds for a wake-up due at `due` (rounded up, so the loop never
// wakes before it); -1 (no timeout) when nothing is due.
int pollTimeout(Micros now, std::optional<Micros> due);

}  // namespace zr::frontend::terminal
