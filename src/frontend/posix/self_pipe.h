#pragma once
// A pipe a thread or a signal handler writes a byte into to wake a loop that polls its read end.
// Both ends are non-blocking: a full pipe already wakes the loop, so a write that finds it full is
// dropped, and draining never waits.

#include <string>

namespace zr::frontend {

class SelfPipe {
 public:
  SelfPipe();  // ok() tells whether the pipe could be made
  SelfPipe(const SelfPipe&) = delete;
  SelfPipe& operator=(const SelfPipe&) = delete;
  ~SelfPipe();

  bool ok() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }
  int writeFd() const { return writeFd_; }

  // Any thread, or a signal handler (only write() is called).
  void notify(unsigned char byte = 0) const;
  // The bytes written since the last drain.
  std::string drain() const;

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

}  // namespace zr::frontend
