/*
 * Checks that what is written to descriptor 2 while it is held stays back, then comes through in
 * order on release or destruction. The fixture points descriptor 2 at a temporary file, so the
 * tests can read what got through, and puts the saved one back afterwards.
 */
#include "frontend/posix/held_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace zr::frontend {
namespace {

// Standard error pointed at a temporary file for the test, as it was afterwards.
class StandardErrorInAFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    // Flushed before the switch, or text still buffered for the old target would land in the file.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  void TearDown() override {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  std::string written() const {
    std::string text;
    char buffer[256];
    const int fd = fileno(file_);
    // pread takes its own offset, so reading leaves alone the file position that descriptor 2
    // shares since dup2, and the next write still lands at the end.
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd, buffer, sizeof buffer, at);
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

TEST_F(StandardErrorInAFile, WhatIsWrittenWhileHeldComesAfterTheReleaseInOrder) {
  std::cerr << "before\n";
  HeldStandardError held;
  ASSERT_TRUE(held.hold());
  (void)!write(STDERR_FILENO, "a library's line\n", 17);
  std::cerr << "the program's line\n";
  std::fprintf(stderr, "another library's line\n");
  EXPECT_EQ(written(), "before\n") << "nothing reaches standard error while held";
  held.release();
  EXPECT_EQ(written(), "before\na library's line\nthe program's line\nanother library's line\n");
  std::cerr << "after\n";
  EXPECT_EQ(written(),
            "before\na library's line\nthe program's line\nanother library's line\nafter\n");
}

TEST_F(StandardErrorInAFile, NothingHeldWritesNothing) {
  {
    HeldStandardError held;
    ASSERT_TRUE(held.hold());
  }  // released on destruction
  std::cerr << "after\n";
  EXPECT_EQ(written(), "after\n");
}

}  // namespace
}  // namespace zr::frontend
