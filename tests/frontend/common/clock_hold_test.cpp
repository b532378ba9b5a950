#include "frontend/common/clock_hold.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

TEST(ClockHold, TimeStandsStillWhileHeldAndGoesOnFromThere) {
  ClockHold clock;
  EXPECT_EQ(clock.running(1'000), 1'000);
  clock.hold(1'000);
  EXPECT_TRUE(clock.held());
  EXPECT_EQ(clock.running(1'000), 1'000);
  EXPECT_EQ(clock.running(9'000), 1'000);
  clock.hold(5'000);  // held already: the hold began at 1'000
  clock.release(9'000);
  EXPECT_FALSE(clock.held());
  EXPECT_EQ(clock.running(9'000), 1'000);
  EXPECT_EQ(clock.running(9'500), 1'500);
  clock.release(12'000);  // not held: nothing
  EXPECT_EQ(clock.running(12'000), 4'000);
  // A second hold adds its stretch to the first.
  clock.hold(12'000);
  EXPECT_EQ(clock.running(20'000), 4'000);
  clock.release(20'000);
  EXPECT_EQ(clock.running(21'000), 5'000);
}

}  // namespace
}  // namespace zr::frontend
