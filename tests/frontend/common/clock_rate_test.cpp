#include "frontend/common/clock_rate.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/common/real_clock.h"

namespace zr::frontend {
namespace {

TEST(ClockRate, OnlyANumberAboveZeroIsARate) {
  struct Case {
    const char* text;
    std::optional<double> rate;
  };
  const Case cases[] = {
      {"10", 10.0},          {"2.5", 2.5},           {"1", 1.0},
      {"0.5", 0.5},          {"", std::nullopt},     {"0", std::nullopt},
      {"-4", std::nullopt},  {"fast", std::nullopt}, {"10x", std::nullopt},
      {" 10", std::nullopt}, {"inf", std::nullopt},  {"nan", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseClockRate(c.text), c.rate) << '"' << c.text << '"';
}

// A build with tests reads the rate from the environment; anything but a rate leaves it at 1. The
// player's optimised build (ZR_TEST_CLOCK off) never reads it.
TEST(ClockRate, TheProgramsRateComesFromTheEnvironment) {
  ASSERT_EQ(setenv("ZR_TEST_CLOCK_RATE", "12", 1), 0);
#ifdef ZR_TEST_CLOCK_RATE_FROM_ENVIRONMENT
  EXPECT_EQ(programClockRate(), 12.0);
#else
  EXPECT_EQ(programClockRate(), 1.0);
#endif
  ASSERT_EQ(setenv("ZR_TEST_CLOCK_RATE", "quick", 1), 0);
  EXPECT_EQ(programClockRate(), 1.0);
  ASSERT_EQ(unsetenv("ZR_TEST_CLOCK_RATE"), 0);
  EXPECT_EQ(programClockRate(), 1.0);
}

TEST(ClockScale, ProgramTimeRunsAtTheRateFromItsOrigin) {
  const ClockScale scale{.rate = 10, .realOrigin = 5'000, .programOrigin = 5'000};
  EXPECT_EQ(scale.programAt(5'000), 5'000);
  EXPECT_EQ(scale.programAt(6'000), 15'000);
  EXPECT_EQ(scale.programAt(5'001), 5'010);
  // 55 ms of the program's 18.2 Hz clock pass in 5.5 ms.
  EXPECT_EQ(scale.realWait(55'000), 5'500);
  EXPECT_EQ(scale.realWait(1), 1);  // rounded up: a wait never ends before its deadline
  EXPECT_EQ(scale.realWait(0), 0);
  EXPECT_EQ(scale.realWait(-30), -30);
}

TEST(ClockScale, AtRateOneProgramTimeIsRealTime) {
  const ClockScale scale{.rate = 1, .realOrigin = 123, .programOrigin = 456};
  EXPECT_EQ(scale.programAt(1'000'000), 1'000'000);
  EXPECT_EQ(scale.realWait(55'000), 55'000);
}

// After the real wait for a program wait, the program's clock has reached the deadline.
TEST(ClockScale, ARealWaitReachesTheProgramsDeadline) {
  for (const double rate : {3.0, 7.5, 10.0, 0.25}) {
    const ClockScale scale{.rate = rate, .realOrigin = 1'000, .programOrigin = 1'000};
    for (Micros real = 1'000; real < 1'400; real += 37) {
      for (const Micros wait : {1, 2, 999, 54'925, 3'000'000}) {
        const Micros deadline = scale.programAt(real) + wait;
        EXPECT_GE(scale.programAt(real + scale.realWait(wait)), deadline) << rate << ' ' << wait;
      }
    }
  }
}

// The real clock on a faster rate: the steady clock and the time of day run on together, and a
// sleep of two program seconds lasts a few real milliseconds.
TEST(RealClockRate, SteadyClockAndTimeOfDayRunAtTheRateTogether) {
  RealClock clock(1000);
  EXPECT_EQ(clock.rate(), 1000.0);
  const Micros startOfDay = clock.timeOfDay();  // the day read first, and last at the end
  const Micros start = clock.now();
  clock.sleepUntil(start + 2'000'000);
  const Micros passed = clock.now() - start;
  EXPECT_GE(passed, 2'000'000);
  const Micros passedInTheDay = (clock.timeOfDay() - startOfDay + kMicrosPerDay) % kMicrosPerDay;
  EXPECT_GE(passedInTheDay, passed);
  EXPECT_LT(passedInTheDay - passed, 50'000'000);  // read moments apart, however busy the machine
}

}  // namespace
}  // namespace zr::frontend
