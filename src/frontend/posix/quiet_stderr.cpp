#include "frontend/posix/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace zr::frontend {

QuietStandardError::QuietStandardError(bool quiet) {
  if (!quiet) return;
  std::cerr.flush();
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);  // what a library left in stdio's buffer belongs to the quiet stretch
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace zr::frontend
