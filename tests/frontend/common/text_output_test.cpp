/*
 * Checks that writeText returns true and leaves the error empty once the text is in the stream,
 * and returns false with the system's reason when it cannot be written.
 */
#include "frontend/common/text_output.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zr::frontend {
namespace {

TEST(WriteText, ReportsWhyTheTextDidNotGetOut) {
  struct Case {
    const char* name;
    const char* path;
    const char* mode;
    const char* reason;
  };
  // So short a text fits in the stdio buffer, so /dev/full refuses it only at the flush, while a
  // stream opened for reading refuses the write itself.
  const Case cases[] = {
      {"full disk", "/dev/full", "w", "No space left on device"},
      {"stream not open for writing", "/dev/null", "r", "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    std::FILE* out = std::fopen(c.path, c.mode);
    ASSERT_NE(out, nullptr) << c.name;
    std::string error;
    EXPECT_FALSE(writeText(out, "usage: zembo-race\n", error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
    std::fclose(out);
  }
}

TEST(WriteText, WritesAndFlushesTheText) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::string error;
  EXPECT_TRUE(writeText(out, "zembo-race 0.1.0\n", error));
  EXPECT_EQ(error, "");
  std::rewind(out);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_STREQ(line, "zembo-race 0.1.0\n");
  std::fclose(out);
}

}  // namespace
}  // namespace zr::frontend
