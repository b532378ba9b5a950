/*
 * Decides as a small state machine whether a key belongs to the program and when, and with which
 * status, the run ends.
 */
#include "frontend/common/run_rules.h"

namespace zr::frontend {

bool RunRules::keyForProgram() {
  switch (state_) {
    case State::running:
      return true;
    case State::errorShown:
      finish(1);
      break;
    case State::endShown:
      state_ = State::nextRunAsked;
      break;
    case State::nextRunAsked:
    case State::done:
      break;
  }
  return false;
}

void RunRules::clicked() {
  if (state_ == State::endShown) state_ = State::nextRunAsked;
}

void RunRules::programEnded(ProgramEnd end) {
  if (state_ != State::running) return;
  // Tested first, so with runAgain a usage error leads to endShown too.
  if (afterEnd_ == AfterEnd::runAgain) {
    state_ = State::endShown;
  } else if (end == ProgramEnd::usageError) {
    state_ = State::errorShown;
  } else {
    finish(0);
  }
}

void RunRules::runStarted() {
  // A run that is done cannot be started again.
  if (state_ != State::done) state_ = State::running;
}

void RunRules::signalled(int signal) {
  // Signal 2 gives status 130.
  finish(128 + signal);
}

void RunRules::closed() {
  finish(state_ == State::errorShown ? 1 : 0);
}

void RunRules::quitAsked(int status) {
  // Bypasses finish, which would keep an earlier status.
  state_ = State::done;
  status_ = status;
}

void RunRules::finish(int status) {
  if (state_ == State::done) return;
  state_ = State::done;
  status_ = status;
}

}  // namespace zr::frontend
