#pragma once
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) must not leave the terminal in raw mode on the
// game's screen. While armed, the crash's handler puts the terminal back with async-signal-safe
// calls only: it writes a fixed reset string, sets the saved modes with tcsetattr, gives back the
// held standard error and copies what it held; then it restores the signal's previous action and
// raises the signal again, so the program dies as it would have (with its core dump, or the
// sanitizer's report).

#include <termios.h>

#include <string_view>

namespace zr::frontend {

struct CrashRestoreTarget {
  int outputFd = -1;       // where `reset` is written
  std::string_view reset;  // must outlive the arming (a literal)
  int modesFd = -1;        // the terminal whose modes are set back
  termios modes{};
  int heldStderr = -1;  // HeldStandardError's file, or -1
  int originalStderr = -1;
};

// One arming at a time: a signal handler can reach nothing but process-wide state.
class CrashRestore {
 public:
  explicit CrashRestore(const CrashRestoreTarget& target);
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;
  ~CrashRestore();  // disarmed: the crash signals' previous actions back
};

}  // namespace zr::frontend
