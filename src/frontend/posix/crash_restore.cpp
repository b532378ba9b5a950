#include "frontend/posix/crash_restore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "frontend/posix/held_stderr.h"

namespace zr::frontend {

namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handler restores, and the actions it hands each signal back to, by signal number:
// process-wide, since a signal handler can reach nothing else. Written only while no handler of
// ours is installed.
struct Armed {
  CrashRestoreTarget target;
  std::array<bool, NSIG> taken{};
  std::array<struct sigaction, NSIG> previous{};
};
Armed armed;
volatile sig_atomic_t restoring = 0;

extern "C" void restoreOnCrash(int signal) {
  if (restoring == 0) {  // a second signal inside this handler goes straight on
    restoring = 1;
    const CrashRestoreTarget& t = armed.target;
    if (t.outputFd >= 0) (void)!write(t.outputFd, t.reset.data(), t.reset.size());
    if (t.modesFd >= 0) tcsetattr(t.modesFd, TCSANOW, &t.modes);
    if (t.originalStderr >= 0) {
      dup2(t.originalStderr, STDERR_FILENO);
      copyHeldOutput(t.heldStderr, STDERR_FILENO);
    }
  }
  if (signal > 0 && signal < NSIG && armed.taken[static_cast<std::size_t>(signal)]) {
    sigaction(signal, &armed.previous[static_cast<std::size_t>(signal)], nullptr);
  }
  // Delivered when this handler returns (the signal is blocked while it runs): a fault repeats
  // its instruction, and an abort or a signal from outside is pending, now with the previous
  // action.
  raise(signal);
}

bool isCrashSignal(int signal) {
  return std::ranges::find(kCrashSignals, signal) != kCrashSignals.end();
}

bool actionIsDefault(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

void arm(int signal) {
  const auto slot = static_cast<std::size_t>(signal);
  if (signal <= 0 || signal >= NSIG || armed.taken[slot]) return;
  struct sigaction action {};
  action.sa_handler = &restoreOnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  if (sigaction(signal, &action, &armed.previous[slot]) == 0) armed.taken[slot] = true;
}

}  // namespace

CrashRestore::CrashRestore(const CrashRestoreTarget& target, std::span<const int> ending) {
  armed.target = target;
  restoring = 0;
  for (const int signal : kCrashSignals) arm(signal);
  for (const int signal : ending) {
    if (!isCrashSignal(signal) && actionIsDefault(signal)) arm(signal);
  }
}

CrashRestore::~CrashRestore() {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto slot = static_cast<std::size_t>(signal);
    if (!armed.taken[slot]) continue;
    sigaction(signal, &armed.previous[slot], nullptr);
    armed.taken[slot] = false;
  }
  armed.target = {};
}

}  // namespace zr::frontend
