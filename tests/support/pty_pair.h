#pragma once
// A pseudo-terminal's two ends, for tests of what a program does to its terminal: the master end
// reads what was written to the terminal and types on it, the slave end is the terminal itself.

#include <termios.h>

#include <string>

namespace zr::testing {

class PtyPair {
 public:
  PtyPair(int columns, int rows);  // ok() is false when none could be made
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  ~PtyPair();

  bool ok() const { return slave_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  const std::string& slaveName() const { return slaveName_; }

  termios modes() const;                     // the terminal's modes now
  void resize(int columns, int rows) const;  // the terminal's foreground group gets SIGWINCH
  // What was written to the terminal and is waiting on the master end, read within `timeoutMs`.
  std::string readWaiting(int timeoutMs = 200) const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

// The modes compared field by field: the flags and the control characters.
bool sameModes(const termios& a, const termios& b);

}  // namespace zr::testing
