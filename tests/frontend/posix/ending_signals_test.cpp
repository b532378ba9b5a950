/*
 * Checks two signal lists against the system's default actions. The full list must hold the
 * signals that end a process, sorted and without repeats; the from-outside list must be a part of
 * it, without those that a thread's own fault or call raises.
 */
#include "frontend/posix/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>

namespace zr::frontend {
namespace {

bool has(const std::vector<int>& signals, int signal) {
  return std::ranges::find(signals, signal) != signals.end();
}

TEST(EndingSignals, EverySignalWhoseDefaultEndsTheProcessAndNoOther) {
  const std::vector<int> ending = endingSignals();
  // SIGRTMIN + 1 stands for the real-time signals between the two ends of their range.
  for (const int s :
       {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP,  SIGABRT,      SIGBUS,  SIGFPE,
        SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM,  SIGTERM,      SIGXCPU, SIGXFSZ,
        SIGPROF, SIGSYS,  SIGIO,   SIGVTALRM, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) {
    EXPECT_TRUE(has(ending, s)) << strsignal(s);
  }
#ifdef SIGPWR
  EXPECT_TRUE(has(ending, SIGPWR));
#endif
#ifdef SIGSTKFLT
  EXPECT_TRUE(has(ending, SIGSTKFLT));
#endif
  // Not catchable, or their default stops, continues or does nothing.
  for (const int s :
       {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGWINCH, SIGURG}) {
    EXPECT_FALSE(has(ending, s)) << strsignal(s);
  }
  EXPECT_TRUE(std::ranges::is_sorted(ending));
  // adjacent_find compares neighbours only, so it rules out repeats just because the list is
  // sorted.
  EXPECT_EQ(std::ranges::adjacent_find(ending), ending.end()) << "each once";
}

TEST(EndingSignals, FromOutsideLeavesOutWhatTheThreadItselfRaises) {
  const std::vector<int> fromOutside = endingSignalsFromOutside();
  for (const int s :
       {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE, SIGXFSZ}) {
    EXPECT_FALSE(has(fromOutside, s)) << strsignal(s);
  }
  for (const int s : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM,
                      SIGIO, SIGRTMIN, SIGRTMAX}) {
    EXPECT_TRUE(has(fromOutside, s)) << strsignal(s);
  }
  // The shorter list may drop signals but not bring in one that the full list lacks.
  for (const int s : fromOutside) EXPECT_TRUE(has(endingSignals(), s)) << strsignal(s);
}

}  // namespace
}  // namespace zr::frontend
