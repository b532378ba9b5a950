#pragma once
// A program run on a pseudo-terminal the way a shell runs a job: a session of its own with the
// terminal as its controlling terminal, a small stand-in for the shell as the session leader, and
// the program in a process group of its own in the terminal's foreground (so that a stop signal
// stops it, as under a shell). The test reads the program's output from the terminal's master
// side, types on it, resizes it, and reads the terminal's modes. Like a terminal without images,
// it answers the primary device attributes when the program asks for them.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_pair.h"

namespace zr::testing {

class PtyProgram {
 public:
  // Starts `path` with `args` (after the program's name) and exactly the environment `environment`
  // ("NAME=value" each) on a terminal of the given size. ok() is false when it could not start.
  PtyProgram(const std::string& path, const std::vector<std::string>& args,
             const std::vector<std::string>& environment, int columns, int rows);
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram();  // kills what still runs

  bool ok() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }  // the program's, for signals

  // Reads what the program writes until `done` returns true for the bytes read so far or the
  // timeout passes; true when `done` did. `onBytes` sees each piece as it arrives.
  bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                 const std::function<void(std::string_view)>& onBytes);

  void type(std::string_view bytes) const;
  void resize(int columns, int rows) const { pty_.resize(columns, rows); }  // SIGWINCH
  termios modes() const { return pty_.modes(); }  // the terminal's modes now
  // The modes before the program started.
  const termios& initialModes() const { return initialModes_; }

  // Waits for the program to end, reading its output meanwhile; its exit status, 128 + the signal's
  // number when a signal ended it, none on timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout,
                                 const std::function<void(std::string_view)>& onBytes);
  // The process state letter of /proc/PID/stat ('T' while stopped); 0 when it cannot be read.
  char state() const;

 private:
  // False when nothing came within the timeout.
  bool readAvailable(int timeoutMs, const std::function<void(std::string_view)>& onBytes);

  PtyPair pty_;  // its slave end kept open so that the terminal outlives the program for modes()
  termios initialModes_{};
  pid_t leader_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  std::string lastBytes_;  // the end of the last read, for a question split across two
};

}  // namespace zr::testing
