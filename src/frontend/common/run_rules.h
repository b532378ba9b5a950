#pragma once
// The rules of a front end's run, apart from the events that carry them (window events, the
// terminal's bytes and signals, the page's handlers): where a key press goes, when the run ends and
// with which exit status. The program runs first. Once it has ended, the report of a usage error
// stays on the screen until a key; then the window and the terminal exit, while the page shows why
// the run ended until a key or a click, which starts the next run.

#include "frontend/common/program_run.h"

namespace zr::frontend {

class RunRules {
 public:
  // What follows the program's end.
  enum class AfterEnd {
    exit,      // the run is done: at once, or at the next key after a usage error
    runAgain,  // the next key or click asks for a new run
  };
  explicit RunRules(AfterEnd afterEnd = AfterEnd::exit) : afterEnd_(afterEnd) {}

  // A key press arrived: true when it goes to the program. Otherwise it may end the run (a usage
  // error shown, exit: status 1) or ask for the next run (runAgain).
  bool keyForProgram();
  // A click: asks for the next run once the program has ended (runAgain).
  void clicked();
  void programEnded(ProgramEnd end);
  // runAgain: the next run began; keys go to the program again.
  void runStarted();

  // The endings from outside the program. The first end counts, except for quitAsked.
  // A signal that ends the run: exit status 128 + its number.
  void signalled(int signal);
  // The window was closed: status 0, or 1 while a usage error is shown.
  void closed();
  // A quit asked for with this status from another thread: the status stands even over an end
  // decided meanwhile, which the request may have crossed on its way.
  void quitAsked(int status);

  bool programRunning() const { return state_ == State::running; }
  bool nextRunAsked() const { return state_ == State::nextRunAsked; }
  bool done() const { return state_ == State::done; }
  // 0 after the program's own end or a close, 1 after a usage error and a key or a close, 128 +
  // the signal's number, or the status a quit was asked with; 0 while not done.
  int status() const { return status_; }

 private:
  enum class State { running, errorShown, endShown, nextRunAsked, done };
  void finish(int status);

  AfterEnd afterEnd_;
  State state_ = State::running;
  int status_ = 0;
};

}  // namespace zr::frontend
