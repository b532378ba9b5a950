/*
 * Switches a terminal to raw modes and back, reads its size and writes to it in full. save() has
 * to succeed first: setRaw() and restore() both work from the modes it kept, and fail while there
 * are none.
 */
#include "frontend/posix/tty_modes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace zr::frontend {

termios rawModes(const termios& modes) {
  termios raw = modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With both at 0 a read that finds no key returns 0 bytes rather than waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool TtyModes::save(int fd) {
  if (tcgetattr(fd, &original_) != 0) return false;
  fd_ = fd;
  return true;
}

bool TtyModes::setRaw() const {
  const termios raw = rawModes(original_);
  return fd_ >= 0 && tcsetattr(fd_, TCSADRAIN, &raw) == 0;
}

bool TtyModes::restore() const {
  return fd_ >= 0 && tcsetattr(fd_, TCSADRAIN, &original_) == 0;
}

std::optional<WindowSize> windowSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return WindowSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // write() may take only a part: of 100 bytes with 60 taken, the next round sends the last 40.
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      // An error or hang-up also ends the poll, and the next write() then reports it.
      if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace zr::frontend
