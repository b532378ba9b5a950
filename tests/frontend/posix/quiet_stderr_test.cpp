#include "frontend/posix/quiet_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace zr::frontend {
namespace {

// What reaches file descriptor 2 around a stretch in which a library writes there both ways.
std::string seenAround(bool quiet) {
  ::testing::internal::CaptureStderr();
  std::cerr << "before\n";
  {
    const QuietStandardError quietStretch(quiet);
    (void)!write(STDERR_FILENO, "library\n", 8);
    std::fputs("stdio\n", stderr);
  }
  std::cerr << "after\n";
  return ::testing::internal::GetCapturedStderr();
}

TEST(QuietStandardError, KeepsWhatLibrariesWriteOffStandardErrorUnlessVerbose) {
  EXPECT_EQ(seenAround(true), "before\nafter\n");
  EXPECT_EQ(seenAround(false), "before\nlibrary\nstdio\nafter\n");  // --verbose
}

}  // namespace
}  // namespace zr::frontend
