#include "frontend/terminal/terminal_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace zr::frontend::terminal {
namespace {

// One thing that happens to the loop, in a script of them.
struct Event {
  enum Kind { key, programEnded, signal, hangUp } kind;
  int value = 0;  // programEnded: a ProgramEnd; signal: its number
};
Event key() {
  return {Event::key};
}
Event ended(ProgramEnd end) {
  return {Event::programEnded, static_cast<int>(end)};
}
Event signalled(int number) {
  return {Event::signal, number};
}
Event hangUp() {
  return {Event::hangUp};
}

TEST(TerminalRun, WhereKeysGoAndHowTheRunEnds) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<bool> keysToProgram;  // for each key event in turn
    bool done;
    int status;
  };
  const Case cases[] = {
      {"keys while the program runs", {key(), key()}, {true, true}, false, 0},
      {"the program's own end", {key(), ended(ProgramEnd::finished)}, {true}, true, 0},
      {"a usage error waits for a key", {ended(ProgramEnd::usageError), key()}, {false}, true, 1},
      {"a usage error shown, nothing typed", {ended(ProgramEnd::usageError)}, {}, false, 0},
      {"SIGTERM", {key(), signalled(SIGTERM)}, {true}, true, 128 + SIGTERM},
      {"SIGINT from outside", {signalled(SIGINT)}, {}, true, 128 + SIGINT},
      {"SIGQUIT", {signalled(SIGQUIT)}, {}, true, 128 + SIGQUIT},
      {"a hang-up is SIGHUP's status", {hangUp()}, {}, true, 128 + SIGHUP},
      {"a signal while the usage error is shown",
       {ended(ProgramEnd::usageError), signalled(SIGTERM), key()},
       {false},
       true,
       128 + SIGTERM},
      {"the first end counts",
       {ended(ProgramEnd::finished), signalled(SIGHUP), key()},
       {false},
       true,
       0},
  };
  for (const Case& c : cases) {
    TerminalRun run;
    std::vector<bool> keys;
    for (const Event& e : c.events) {
      switch (e.kind) {
        case Event::key:
          keys.push_back(run.keyForProgram());
          break;
        case Event::programEnded:
          run.programEnded(static_cast<ProgramEnd>(e.value));
          break;
        case Event::signal:
          run.signalled(e.value);
          break;
        case Event::hangUp:
          run.hungUp();
          break;
      }
    }
    EXPECT_EQ(keys, c.keysToProgram) << c.name;
    EXPECT_EQ(run.done(), c.done) << c.name;
    if (c.done) {
      EXPECT_EQ(run.status(), c.status) << c.name;
    }
  }
}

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
