#include "frontend/terminal/terminal_session.h"

#include <unistd.h>

#include <vector>

#include "frontend/posix/ending_signals.h"

namespace zr::frontend::terminal {

bool TerminalSession::begin(int inFd, int outFd, std::string& error) {
  if (active_) return true;
  if (isatty(inFd) == 0 || isatty(outFd) == 0) {
    error = "standard input and output must be a terminal";
    return false;
  }
  if (!modes_.save(inFd)) {
    error = "cannot read the terminal's modes";
    return false;
  }
  if (!modes_.setRaw()) {
    error = "cannot set the terminal's modes";
    return false;
  }
  inFd_ = inFd;
  outFd_ = outFd;
  // Only a standard error that writes on a terminal (most likely this one) is held back.
  if (isatty(STDERR_FILENO) != 0) heldStderr_.hold();
  // The signals the program answers itself (or ignores) stay its own.
  const std::vector<int> ending = endingSignals();
  crashRestore_.emplace(CrashRestoreTarget{outFd_, kGiveBackScreen, inFd_, modes_.original(),
                                           heldStderr_.heldFd(), heldStderr_.originalFd()},
                        ending);
  active_ = true;
  suspended_ = false;
  write(kTakeOverScreen);
  return true;
}

void TerminalSession::end() {
  if (!active_) return;
  if (!suspended_) write(kGiveBackScreen);
  modes_.restore();
  crashRestore_.reset();
  heldStderr_.release();
  active_ = false;
}

void TerminalSession::suspend() {
  if (!active_ || suspended_) return;
  write(kGiveBackScreen);
  modes_.restore();
  suspended_ = true;
}

void TerminalSession::resume() {
  if (!active_) return;
  // Also after a stop that was not ours (SIGSTOP): whoever ran meanwhile may have changed the
  // modes.
  modes_.setRaw();
  write(kTakeOverScreen);
  suspended_ = false;
}

bool TerminalSession::write(std::string_view bytes) const {
  return writeAll(outFd_, bytes.data(), bytes.size());
}

TerminalSize TerminalSession::size() const {
  const auto size = windowSize(outFd_);
  if (!size) return {80, 24};
  return {size->columns, size->rows};
}

}  // namespace zr::frontend::terminal
