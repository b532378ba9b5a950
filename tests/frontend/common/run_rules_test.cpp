/*
 * Feeds short scripts of events to RunRules and checks its answers: which keys go to the program,
 * whether the run is done and with what status, whether a program is running and whether another
 * run was asked for. Small functions build the events, the table pairs each script with its
 * expected answers, and the loop at the end plays it into a fresh RunRules. The order within a
 * script matters, as the same key means something else before and after the program's end. No real
 * signal is raised; signals are passed as plain numbers.
 */
#include "frontend/common/run_rules.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

namespace zr::frontend {
namespace {

// One thing that happens to a run, in a script of them.
struct Event {
  enum Kind { key, click, programEnded, runStarted, signal, close, quit } kind;
  int value = 0;  // programEnded: a ProgramEnd; signal: its number; quit: the status asked for
};
Event key() {
  return {Event::key};
}
Event click() {
  return {Event::click};
}
Event ended(ProgramEnd end) {
  // The end travels as an int so that one field serves each kind of event; the loop below casts it
  // back.
  return {Event::programEnded, static_cast<int>(end)};
}
Event started() {
  return {Event::runStarted};
}
Event signalled(int number) {
  return {Event::signal, number};
}
Event closed() {
  return {Event::close};
}
Event quit(int status) {
  return {Event::quit, status};
}

constexpr auto kExit = RunRules::AfterEnd::exit;
constexpr auto kAgain = RunRules::AfterEnd::runAgain;

TEST(RunRules, WhereKeysGoAndHowTheRunEnds) {
  struct Case {
    const char* name;
    RunRules::AfterEnd afterEnd;
    std::vector<Event> events;
    // Clicks, signals and the rest add no entry, so a script without keys expects an empty list.
    std::vector<bool> keysToProgram;  // for each key event in turn
    bool done;
    // Checked even when the run is not done: a usage error still on the screen gives 0, and 1 only
    // once a key or a close has ended the run.
    int status;
    // A new RunRules counts its program as running without a runStarted event, so a script of two
    // keys alone expects true here.
    bool programRunning = false;
    bool nextRunAsked = false;
  };
  // A signal ends the run with 128 plus its number, as shells report it: SIGTERM is 15, giving
  // 143. The first end holds against a later signal, so finished and then SIGHUP stays 0, but a
  // quit asked for replaces a settled status: finished and then quit 130 gives 130. With runAgain
  // the program's end leaves the run not done, and a key or click then asks for the next one.
  const Case cases[] = {
      {"keys while the program runs", kExit, {key(), key()}, {true, true}, false, 0, true},
      {"the program's own end", kExit, {key(), ended(ProgramEnd::finished)}, {true}, true, 0},
      {"ended by the front end", kExit, {ended(ProgramEnd::ended)}, {}, true, 0},
      {"a usage error waits for a key",
       kExit,
       {ended(ProgramEnd::usageError), key()},
       {false},
       true,
       1},
      {"a usage error shown, nothing typed", kExit, {ended(ProgramEnd::usageError)}, {}, false, 0},
      {"a click is no key", kExit, {ended(ProgramEnd::usageError), click()}, {}, false, 0},
      {"SIGTERM", kExit, {key(), signalled(SIGTERM)}, {true}, true, 128 + SIGTERM},
      {"SIGINT from outside", kExit, {signalled(SIGINT)}, {}, true, 128 + SIGINT},
      {"SIGQUIT", kExit, {signalled(SIGQUIT)}, {}, true, 128 + SIGQUIT},
      {"a hang-up is SIGHUP's status", kExit, {signalled(SIGHUP)}, {}, true, 128 + SIGHUP},
      {"a signal while the usage error is shown",
       kExit,
       {ended(ProgramEnd::usageError), signalled(SIGTERM), key()},
       {false},
       true,
       128 + SIGTERM},
      {"the first end counts",
       kExit,
       {ended(ProgramEnd::finished), signalled(SIGHUP), key()},
       {false},
       true,
       0},
      {"a close while the program runs", kExit, {key(), closed(), key()}, {true, false}, true, 0},
      {"a close while the usage error is shown",
       kExit,
       {ended(ProgramEnd::usageError), closed()},
       {},
       true,
       1},
      {"a close after the key that ended the run",
       kExit,
       {ended(ProgramEnd::usageError), key(), closed()},
       {false},
       true,
       1},
      {"a quit asked for", kExit, {quit(143)}, {}, true, 143},
      {"a quit asked for crosses the end",
       kExit,
       {ended(ProgramEnd::finished), quit(130)},
       {},
       true,
       130},
      {"a quit asked for over the key after a usage error",
       kExit,
       {ended(ProgramEnd::usageError), key(), quit(143)},
       {false},
       true,
       143},
      {"again: the end is shown",
       kAgain,
       {ended(ProgramEnd::finished), started()},
       {},
       false,
       0,
       true},
      {"again: the key after the end asks for the next run, not the program's",
       kAgain,
       {ended(ProgramEnd::finished), key(), key()},
       {false, false},
       false,
       0,
       false,
       true},
      {"again: so does a click",
       kAgain,
       {ended(ProgramEnd::finished), click()},
       {},
       false,
       0,
       false,
       true},
      {"again: a click during the run is nothing",
       kAgain,
       {click(), key()},
       {true},
       false,
       0,
       true},
      {"again: after a usage error as after an end",
       kAgain,
       {ended(ProgramEnd::usageError), key()},
       {false},
       false,
       0,
       false,
       true},
      {"again: keys reach the next run",
       kAgain,
       {ended(ProgramEnd::finished), key(), started(), key()},
       {false, true},
       false,
       0,
       true},
      {"again: the end waits, nothing typed", kAgain, {ended(ProgramEnd::finished)}, {}, false, 0},
  };
  for (const Case& c : cases) {
    RunRules rules(c.afterEnd);
    std::vector<bool> keys;
    for (const Event& e : c.events) {
      switch (e.kind) {
        case Event::key:
          // The call changes state as well as answering: after a usage error it withholds the key
          // and, with exit, ends the run. Call it exactly once for each key event, in order.
          keys.push_back(rules.keyForProgram());
          break;
        case Event::click:
          rules.clicked();
          break;
        case Event::programEnded:
          rules.programEnded(static_cast<ProgramEnd>(e.value));
          break;
        case Event::runStarted:
          // A start also clears the request for a next run: after ended, key and started, the
          // program is running and nextRunAsked is false again.
          rules.runStarted();
          break;
        case Event::signal:
          rules.signalled(e.value);
          break;
        case Event::close:
          rules.closed();
          break;
        case Event::quit:
          rules.quitAsked(e.value);
          break;
      }
    }
    // The answers are read after the whole script has played. EXPECT lets the remaining cases run
    // after a failure, and the name tells which one failed.
    EXPECT_EQ(keys, c.keysToProgram) << c.name;
    EXPECT_EQ(rules.done(), c.done) << c.name;
    EXPECT_EQ(rules.status(), c.status) << c.name;
    EXPECT_EQ(rules.programRunning(), c.programRunning) << c.name;
    EXPECT_EQ(rules.nextRunAsked(), c.nextRunAsked) << c.name;
  }
}

}  // namespace
}  // namespace zr::frontend
