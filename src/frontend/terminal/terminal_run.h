#pragma once
// The decisions of the terminal front end's loop, apart from the system calls that carry them out:
// what a signal means, where a key press goes, when the run ends and with which exit status, and
// how long the loop may sleep.

#include <optional>

#include "console/host.h"
#include "frontend/common/program_run.h"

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

class TerminalRun {
 public:
  // A key press arrived: true when it goes to the program. After a usage error the report stays on
  // the screen until a key, which ends the run.
  bool keyForProgram();
  void programEnded(ProgramEnd end);
  void signalled(int signal);  // a signal meaning `end`
  void hungUp();               // the terminal is gone, as with SIGHUP

  bool done() const { return status_.has_value(); }
  // 0 after the program's own end, 1 after a usage error and a key, 128 + the signal's number.
  int status() const { return status_.value_or(0); }
  bool programRunning() const { return running_; }

 private:
  void finish(int status);

  bool running_ = true;
  bool waitingForKey_ = false;  // a usage error is shown
  std::optional<int> status_;
};

// The poll timeout in whole milliseconds for a wake-up due at `due` (rounded up, so the loop never
// wakes before it); -1 (no timeout) when nothing is due.
int pollTimeout(Micros now, std::optional<Micros> due);

}  // namespace zr::frontend::terminal
