#pragma once
// Signals turned into bytes on a pipe. The handler only writes the signal's number into the pipe
// (write() is async-signal-safe); the program's loop polls the read end and does the work outside
// the handler. One SignalPipe at a time: a handler can reach nothing but process-wide state.

#include <signal.h>

#include <optional>
#include <span>
#include <vector>

#include "frontend/posix/self_pipe.h"

namespace zr::frontend {

// Blocks or unblocks the signals in the calling thread. Threads inherit the mask of the thread that
// creates them: block first, start the threads, then unblock where the signals are to be taken.
void blockSignals(std::span<const int> signals);
void unblockSignals(std::span<const int> signals);

class SignalPipe {
 public:
  // Installs the handler for each signal; ok() is false when the pipe could not be made (then no
  // handler is installed).
  explicit SignalPipe(std::span<const int> signals);
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;
  ~SignalPipe();  // the signals' previous actions back

  bool ok() const { return pipe_.ok(); }
  int fd() const { return pipe_.readFd(); }  // poll it for reading

  // The next signal recorded and not yet taken, oldest first.
  std::optional<int> next();

  // Stops the process as SIGTSTP's default action does, and returns once it is continued. (The
  // system discards the stop when no shell could continue the process: its process group is
  // orphaned.)
  void stopProcess();

 private:
  struct Installed {
    int signal;
    struct sigaction previous;
  };
  SelfPipe pipe_;
  std::vector<Installed> installed_;
  std::vector<int> pending_;  // drained from the pipe, not yet taken
};

}  // namespace zr::frontend
