#include "frontend/common/threaded_host.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

TEST(WindowHost, HandsOnAScreenOnlyWhenItLooksDifferent) {
  int wakes = 0;
  WindowHost host([&] { ++wakes; });
  ScreenState taken;
  EXPECT_FALSE(host.take(taken));

  ScreenState screen;
  screen.modeSet = true;
  screen.cell(23, 7) = {'S', 0x4A};
  host.present(screen);
  EXPECT_EQ(wakes, 1);
  ASSERT_TRUE(host.take(taken));
  EXPECT_EQ(taken.cell(23, 7), (Cell{'S', 0x4A}));
  EXPECT_FALSE(host.take(taken));

  // The menu writes the same status line again and again: nothing to draw.
  screen.attribute = 0x4A;
  host.present(screen);
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(host.take(taken));

  // Two changes before the drawing thread looks: it sees the last one.
  screen.cell(23, 7).character = 'T';
  host.present(screen);
  screen.cell(23, 7).character = 'U';
  host.present(screen);
  EXPECT_EQ(wakes, 3);
  ASSERT_TRUE(host.take(taken));
  EXPECT_EQ(taken.cell(23, 7).character, 'U');
}

TEST(WindowHost, ExitRequestEndsEverySleep) {
  WindowHost host([] {});
  host.requestExit();
  EXPECT_TRUE(host.exitRequested());
  EXPECT_THROW(host.sleepUntil(host.now() + 1'000'000), ProgramExit);
}

}  // namespace
}  // namespace zr::frontend
