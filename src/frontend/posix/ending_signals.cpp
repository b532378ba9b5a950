#include "frontend/posix/ending_signals.h"

#include <signal.h>

#include <algorithm>

namespace zr::frontend {

namespace {

// Raised by the system in the thread whose action caused them.
constexpr int kRaisedInTheThread[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                      SIGTRAP, SIGSYS, SIGPIPE, SIGXFSZ};

void sortOnce(std::vector<int>& signals) {
  std::sort(signals.begin(), signals.end());
  signals.erase(std::unique(signals.begin(), signals.end()), signals.end());
}

}  // namespace

std::vector<int> endingSignals() {
  std::vector<int> signals = {
      SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
      SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGPROF, SIGSYS, SIGIO,   SIGVTALRM,
  };
#ifdef SIGPOLL  // SIGIO by its System V name, the same signal on Linux
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
#ifdef SIGLOST
  signals.push_back(SIGLOST);
#endif
#ifdef SIGRTMIN
  // The C library keeps a few below SIGRTMIN for itself; these are the ones a program may use.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
#endif
  sortOnce(signals);
  return signals;
}

std::vector<int> endingSignalsFromOutside() {
  std::vector<int> signals = endingSignals();
  std::erase_if(signals, [](int s) {
    return std::ranges::find(kRaisedInTheThread, s) != std::end(kRaisedInTheThread);
  });
  return signals;
}

}  // namespace zr::frontend
