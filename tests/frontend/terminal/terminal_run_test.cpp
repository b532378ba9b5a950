/*
 * Tables pin down how a signal number becomes an action and how a due time becomes a timeout for
 * poll.
 */
#include "frontend/terminal/terminal_run.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace zr::frontend::terminal {
namespace {

TEST(TerminalRun, WhatEachSignalMeans) {
  struct Case {
    int signal;
    SignalMeaning meaning;
  };
  const Case cases[] = {
      {SIGINT, SignalMeaning::end},      {SIGTERM, SignalMeaning::end},
      {SIGHUP, SignalMeaning::end},      {SIGQUIT, SignalMeaning::end},
      {SIGTSTP, SignalMeaning::stop},    {SIGCONT, SignalMeaning::resume},
      {SIGWINCH, SignalMeaning::resize}, {SIGUSR1, SignalMeaning::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meaningOf(c.signal), c.meaning) << strsignal(c.signal);
  }
}

TEST(TerminalRun, PollTimeoutNeverWakesBeforeWhatIsDue) {
  struct Case {
    const char* name;
    Micros now;
    std::optional<Micros> due;
    int timeout;
  };
  // Times are in microseconds and timeouts in milliseconds, rounded up: 45,001 - 5,000 = 40,001
  // gives 41, because 40 would end the wait one microsecond early. A time already past gives 0,
  // not a negative number, which poll takes as waiting without limit.
  const Case cases[] = {
      {"nothing due: no timeout", 5000, std::nullopt, -1},
      {"due already", 5000, 4000, 0},
      {"due now", 5000, 5000, 0},
      {"a part of a millisecond is a whole one", 5000, 5001, 1},
      {"whole milliseconds", 5000, 45'000, 40},
      {"just over", 5000, 45'001, 41},
  };
  for (const Case& c : cases) EXPECT_EQ(pollTimeout(c.now, c.due), c.timeout) << c.name;
}

}  // namespace
}  // namespace zr::frontend::terminal
