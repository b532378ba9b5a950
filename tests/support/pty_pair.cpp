/*
 * Makes a pseudo-terminal through the POSIX calls and keeps both descriptors until destruction;
 * size changes and reads go through the master, mode queries through the slave.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zr::testing {

PtyPair::PtyPair(int columns, int rows) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The slave can be opened only after these two calls; an early return leaves slave_ at -1, which
  // makes ok() false.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  if (name == nullptr) return;
  slaveName_ = name;
  slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ >= 0) resize(columns, rows);
}

PtyPair::~PtyPair() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

termios PtyPair::modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtyPair::resize(int columns, int rows) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtyPair::readWaiting(int timeoutMs) const {
  std::string bytes;
  pollfd in{master_, POLLIN, 0};
  // The full timeout is for the first bytes; after them a silence of 20 ms ends the read, so
  // steady output can hold it past timeoutMs.
  while (poll(&in, 1, bytes.empty() ? timeoutMs : 20) > 0) {
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace zr::testing
