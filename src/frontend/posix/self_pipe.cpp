/*
 * Wakes a polling loop through a pipe: the constructor either gets two usable descriptors or
 * leaves both at -1, notify() puts one byte in, and drain() empties the pipe.
 */
#include "frontend/posix/self_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zr::frontend {

namespace {

bool makeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

SelfPipe::SelfPipe() {
  int fds[2];
  if (pipe(fds) != 0) return;
  // One failed setting gives up the whole pipe, so ok() never reports a half-configured one.
  if (!makeNonBlocking(fds[0]) || !makeNonBlocking(fds[1])) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  readFd_ = fds[0];
  writeFd_ = fds[1];
}

SelfPipe::~SelfPipe() {
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

void SelfPipe::notify(unsigned char byte) const {
  const int saved = errno;  // a signal handler must leave errno as it found it
  if (writeFd_ >= 0) (void)!write(writeFd_, &byte, 1);
  errno = saved;
}

std::string SelfPipe::drain() const {
  std::string bytes;
  char buffer[256];
  for (;;) {
    // Reading goes on until the pipe is empty, or a poll would report it again at once.
    const ssize_t n = read(readFd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // empty (EAGAIN) or closed
    }
  }
}

}  // namespace zr::frontend
