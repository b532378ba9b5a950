#pragma once
// Libraries the window uses print their own diagnostics straight to standard error (the graphics
// and sound servers' clients, ALSA's configuration, the OpenGL loader) while they start, before the
// program can say in one line what it makes of the failure. While a QuietStandardError lives, what
// is written to file descriptor 2 goes nowhere; made with `quiet` false (--verbose), it changes
// nothing. Only for stretches where no other thread of the program writes there.

namespace zr::frontend {

class QuietStandardError {
 public:
  explicit QuietStandardError(bool quiet);
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError();  // standard error is back where it was

 private:
  int saved_ = -1;  // the real standard error while it is quiet
};

}  // namespace zr::frontend
