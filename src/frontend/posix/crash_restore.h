#pragma once
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), or any other signal that would end the
// process where it stands (SIGUSR2, SIGALRM, a CPU limit's SIGXCPU, the real-time signals ...),
// must not leave the terminal in raw mode on the game's screen. While armed, the signal's handler
// puts the terminal back with async-signal-safe calls only: it writes a fixed reset string, sets
// the saved modes with tcsetattr, gives back the held standard error and copies what it held; then
// it restores the signal's previous action and raises the signal again, so the program dies as it
// would have (with its core dump, or the sanitizer's report).

#include <signal.h>
#include <termios.h>

#include <span>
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
  // Arms the crash signals, and those of `ending` whose action is still the default: a signal the
  // program answers itself, or ignores, stays as it is.
  explicit CrashRestore(const CrashRestoreTarget& target, std::span<const int> ending = {});
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;
  ~CrashRestore();  // disarmed: the signals' previous actions back
};

}  // namespace zr::frontend
