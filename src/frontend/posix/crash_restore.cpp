#include "frontend/posix/crash_restore.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstddef>

#include "frontend/posix/held_stderr.h"

namespace zr::frontend {

namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handler restores, and the actions it hands the signal back to: process-wide, since a
// signal handler can reach nothing else. Written only while no handler of ours is installed.
struct Armed {
  CrashRestoreTarget target;
  std::array<struct sigaction, kCrashSignals.size()> previous{};
};
Armed armed;
volatile sig_atomic_t restoring = 0;

extern "C" void restoreOnCrash(int signal) {
  if (restoring == 0) {  // a second crash inside this handler goes straight on
    restoring = 1;
    const CrashRestoreTarget& t = armed.target;
    if (t.outputFd >= 0) (void)!write(t.outputFd, t.reset.data(), t.reset.size());
    if (t.modesFd >= 0) tcsetattr(t.modesFd, TCSANOW, &t.modes);
    if (t.originalStderr >= 0) {
      dup2(t.originalStderr, STDERR_FILENO);
      copyHeldOutput(t.heldStderr, STDERR_FILENO);
    }
  }
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &armed.previous[i], nullptr);
  }
  // Delivered when this handler returns (the signal is blocked while it runs): a fault repeats
  // its instruction and an abort raises again, now with the previous action.
  raise(signal);
}

}  // namespace

CrashRestore::CrashRestore(const CrashRestoreTarget& target) {
  armed.target = target;
  restoring = 0;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = &restoreOnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    sigaction(kCrashSignals[i], &action, &armed.previous[i]);
  }
}

CrashRestore::~CrashRestore() {
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &armed.previous[i], nullptr);
  }
  armed.target = {};
}

}  // namespace zr::frontend
