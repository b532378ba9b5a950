/*
 * Points descriptor 2 at a temporary file and keeps a copy of the original, then on release
 * switches back and replays the file. The C and C++ buffers are flushed before each switch, so
 * text lands on the side where it was written.
 */
#include "frontend/posix/held_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace zr::frontend {

namespace {

// An unlinked file in the temporary directory, open for reading and writing.
int unlinkedTemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  pattern += "/zembo-race-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return -1;
  // The open descriptor keeps the file alive, and no name is left behind however the process ends.
  unlink(pattern.c_str());
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

void flushStandardError() {
  std::cerr.flush();
  std::fflush(stderr);
}

}  // namespace

void copyHeldOutput(int heldFd, int toFd) {
  if (heldFd < 0 || lseek(heldFd, 0, SEEK_SET) != 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(heldFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t done = 0; done < n;) {
      // A write may take only part of the buffer, so the rest is tried again.
      const ssize_t w = write(toFd, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;
      done += w;
    }
  }
}

bool HeldStandardError::hold() {
  if (holding()) return true;
  const int file = unlinkedTemporaryFile();
  if (file < 0) return false;
  // The copy gets number 3 or higher, clear of the standard descriptors even if one of them is
  // closed.
  const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (original < 0) {
    close(file);
    return false;
  }
  flushStandardError();
  if (dup2(file, STDERR_FILENO) < 0) {
    close(file);
    close(original);
    return false;
  }
  heldFd_ = file;
  originalFd_ = original;
  return true;
}

void HeldStandardError::release() {
  if (!holding()) return;
  flushStandardError();
  // Must come before the copy, which would otherwise write the held text back into its own file.
  dup2(originalFd_, STDERR_FILENO);
  copyHeldOutput(heldFd_, STDERR_FILENO);
  close(heldFd_);
  close(originalFd_);
  heldFd_ = originalFd_ = -1;
}

}  // namespace zr::frontend
