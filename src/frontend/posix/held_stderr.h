#pragma once
// Standard error held back while a program draws on the terminal: whatever is written to file
// descriptor 2 meanwhile (libraries' diagnostics, the sound system's complaints) goes into an
// unlinked temporary file instead of over the picture, and is written to the real standard error
// once the terminal is back to normal.

namespace zr::frontend {

class HeldStandardError {
 public:
  HeldStandardError() = default;
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;
  ~HeldStandardError() { release(); }

  // From now on file descriptor 2 writes into the file; false (and nothing changed) when no file
  // can be made.
  bool hold();
  // File descriptor 2 back as it was, and what was written meanwhile written to it.
  void release();

  bool holding() const { return heldFd_ >= 0; }
  int heldFd() const { return heldFd_; }          // the file, read from its start
  int originalFd() const { return originalFd_; }  // a copy of the standard error held back

 private:
  int heldFd_ = -1;
  int originalFd_ = -1;
};

// Copies what the held file `heldFd` holds, from its start, to `toFd`. Uses only
// async-signal-safe calls (lseek, read, write), for a crash handler too.
void copyHeldOutput(int heldFd, int toFd);

}  // namespace zr::frontend
