/*
 * Compresses byte strings with zlibCompress and unpacks them with the test support's own inflater,
 * so the stream is judged by what comes back and not by its exact bytes. A separate test puts a
 * limit on the size for a picture.
 */
#include "frontend/terminal/zlib_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/inflate.h"

namespace zr::frontend::terminal {
namespace {

// Rows of RGB pixels in a few colours, the way a picture of the race has them.
std::string stripes(int width, int height) {
  std::string bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool line = x % 40 == 0 || (y > height / 2 && x == y);
      bytes += line ? "\x00\xaa\x00" : "\x55\xff\x55";
      bytes.resize(bytes.size());
    }
  }
  return bytes;
}

TEST(ZlibStreamTest, TakenApartAgainItIsTheBytes) {
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  std::string noise;
  unsigned seed = 1;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245 + 12345;
    noise += static_cast<char>(seed >> 24);
  }
  struct Case {
    const char* name;
    std::string bytes;
    // Passed on as the second argument: 0 for bytes without rows, and for pictures the width times
    // three, as in 600 * 3 = 1800.
    int row;
  };
  // Deflate copies at most 258 bytes at a time and from at most 32,768 bytes back. The 30,000
  // equal bytes therefore need many copies, and a row of 36,000 puts the row above out of reach.
  const std::vector<Case> cases = {
      {"nothing", "", 0},
      {"one byte", "x", 0},
      {"every byte value", everyByte + everyByte, 0},
      {"noise", noise, 0},
      {"one colour", std::string(30000, '\x55'), 0},
      {"a picture of stripes", stripes(600, 18), 1800},
      {"a picture wider than the window", stripes(12000, 3), 36000},
  };
  for (const Case& c : cases) {
    const std::string stream = zlibCompress(c.bytes, c.row);
    std::string error;
    const auto back = testing::inflateZlib(stream, error);
    ASSERT_TRUE(back) << c.name << ": " << error;
    EXPECT_EQ(*back, c.bytes) << c.name;
  }
}

TEST(ZlibStreamTest, APictureOfFewColoursShrinksToAFewPercent) {
  const std::string picture = stripes(600, 18);
  // Multiplying by 20 asks for less than 5 percent without a division.
  EXPECT_LT(zlibCompress(picture, 1800).size() * 20, picture.size());
}

}  // namespace
}  // namespace zr::frontend::terminal
