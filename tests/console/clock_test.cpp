// The clock as the game reads it, and its waits, on virtual time.

#include <gtest/gtest.h>

#include "console/console.h"
#include "frontend/headless/headless_host.h"

namespace zr {
namespace {

using frontend::HeadlessHost;

constexpr Micros kSecond = 1'000'000;

// Micros{h} makes the whole product Micros; worked in a 32-bit int, times from 00:35:48 on would
// overflow. at(10, 5, 7) is 36,307 seconds, so 36,307,000,000.
constexpr Micros at(int h, int m, int s, int micros = 0) {
  return ((Micros{h} * 60 + m) * 60 + s) * kSecond + micros;
}

constexpr Micros kTick = 54'925;  // a clock tick is 54925.4 us

// The text rounds to the nearest second, so 7.62 shows as 08. Virtual time stands still between
// the calls, which lets the reading be compared exactly.
TEST(ConsoleClock, ReadsTheHostsTimeOfDay) {
  HeadlessHost host(at(10, 5, 7, 620'000));
  Console console(host);
  EXPECT_EQ(console.clockText(), "10:05:08");
  EXPECT_EQ(console.clockSeconds(), clockSecondsAt(at(10, 5, 7, 620'000)));
}

// 0.2 s after 23:59:59.9 the time of day is 00:00:00.1, so the reading drops from above 86399 to
// below 1.
TEST(ConsoleClock, ReadingAfterMidnightIsBelowOne) {
  HeadlessHost host(at(23, 59, 59, 900'000));
  Console console(host);
  EXPECT_GT(console.clockSeconds(), 86399.0f);
  host.sleepUntil(host.now() + 200'000);
  EXPECT_LT(console.clockSeconds(), 1.0f);
  EXPECT_EQ(console.clockText(), "00:00:00");
}

// Seven ticks are about 384,478 us, short of 0.4 s, and eight are about 439,403 us, so the eighth
// is the first to reach the target.
TEST(ConsoleClock, WaitOfPointFourSecondsLastsEightTicksFromATicksStart) {
  for (const Micros timeOfDay : {at(12, 0, 0), at(0, 0, 1), at(23, 59, 50), at(3, 14, 15)}) {
    // Adding 1 picks the next tick to begin, so the wait starts exactly on a tick's edge.
    const std::int64_t first = clockTicksAt(timeOfDay) + 1;
    HeadlessHost host(clockTickStart(first));
    Console console(host);
    const Number start = console.clockSeconds();
    console.waitUntilClock(start, 0.4f);
    EXPECT_EQ(host.now(), clockTickStart(first + 8) - clockTickStart(first)) << "at " << timeOfDay;
    EXPECT_GE(console.clockSeconds(), start + 0.4f) << "at " << timeOfDay;
  }
}

TEST(ConsoleClock, WaitEndsAtTheFirstTickThatReachesTheTarget) {
  // Started part way through a tick, the wait ends at the start of the eighth tick after it.
  const std::int64_t first = clockTicksAt(at(12, 0, 0)) + 1;
  // The reading stays that of the tick in progress, so the target is unchanged and the wait is
  // shorter by the time already spent: 20,000 us in, about 419,403 us remain.
  for (const Micros into : {Micros{1}, Micros{20'000}, kTick - 1}) {
    HeadlessHost host(clockTickStart(first) + into);
    Console console(host);
    console.waitSeconds(0.4f);
    EXPECT_EQ(host.now(), clockTickStart(first + 8) - clockTickStart(first) - into)
        << "into " << into;
  }
}

// A target past midnight is larger than any reading of the old day, so the wait must carry over
// into the new day's small readings.
TEST(ConsoleClock, WaitsSpanningMidnightLastTheirFullTime) {
  struct Case {
    const char* name;
    Micros timeOfDay;
    Number seconds;
  };
  const Case cases[] = {
      {"0.4 s from 23:59:59.8", at(23, 59, 59, 800'000), 0.4f},
      {"0.4 s from the day's last tick", clockTickStart(1573039), 0.4f},
      {"5 s from 23:59:58", at(23, 59, 58), 5.0f},
      {"2.5 s from 23:59:59.99", at(23, 59, 59, 990'000), 2.5f},
  };
  for (const Case& c : cases) {
    HeadlessHost host(c.timeOfDay);
    Console console(host);
    console.waitSeconds(c.seconds);
    // 0.4f widens to slightly more than 0.4, so cutting the product to whole microseconds gives
    // 400,000.
    const Micros wanted = static_cast<Micros>(static_cast<double>(c.seconds) * kSecond);
    EXPECT_GE(host.now(), wanted - kTick) << c.name;
    EXPECT_LE(host.now(), wanted + kTick) << c.name;
    // The limit shows that the wait ended just after midnight and did not run on into the day: 5 s
    // from 23:59:58 ends near 00:00:03.
    EXPECT_LT(host.timeOfDay(), at(0, 0, 6)) << c.name;
  }
}

TEST(ConsoleClock, WaitWhoseStartWasReadBeforeMidnight) {
  HeadlessHost host(at(23, 59, 59, 800'000));
  Console console(host);
  // The target counts from this reading, not from the later call: 0.4 s after 59.8 is 00:00:00.2,
  // or 400,000 on the host's clock. Counted from the call it would be 700,000.
  const Number start = console.clockSeconds();
  host.sleepUntil(300'000);  // the game works on past midnight before it waits
  console.waitUntilClock(start, 0.4f);
  EXPECT_GE(host.now(), 400'000 - kTick);
  EXPECT_LE(host.now(), 400'000 + kTick);
}

TEST(ConsoleClock, LongWaitWithinADay) {
  HeadlessHost host(at(0, 16, 40));
  Console console(host);
  // The wait takes nearly 14 hours of virtual time, from 00:16:40 to about 14:10, so the limit is
  // set to a full day.
  host.setTimeLimit(Micros{24} * 3600 * kSecond);
  console.waitSeconds(50'000.0f);
  EXPECT_GE(host.now(), 50'000 * kSecond - kTick);
  EXPECT_LE(host.now(), 50'000 * kSecond + kTick);
}

// The targets are now, 3 s ago and 5 s ago. A target already behind the clock must not be taken
// for the same time tomorrow.
TEST(ConsoleClock, WaitForAReadingAlreadyReachedReturnsAtOnce) {
  HeadlessHost host(at(12, 0, 0));
  Console console(host);
  const Number start = console.clockSeconds();
  console.waitUntilClock(start, 0.0f);
  console.waitUntilClock(start, -3.0f);
  console.waitUntilClock(start - 10.0f, 5.0f);
  EXPECT_EQ(host.now(), 0);
}

TEST(ConsoleClock, KeyPressDoesNotEndTheWait) {
  const std::int64_t first = clockTicksAt(at(12, 0, 0)) + 1;
  HeadlessHost host(clockTickStart(first));
  Console console(host);
  host.attach(console);
  host.pressAt(100'000, KeyPress{'a', 30, 0});
  host.pressAt(200'000, KeyPress{'b', 48, 0});
  console.waitSeconds(0.4f);
  EXPECT_EQ(host.now(), clockTickStart(first + 8) - clockTickStart(first));
  // Both presses fall inside the wait of about 439,403 us; a used-up script shows that the wait
  // did meet them.
  EXPECT_TRUE(host.scriptDone());
}

// A host whose time of day runs a little slower or faster than its monotonic clock.
class DriftingHost : public Host {
 public:
  DriftingHost(Micros timeOfDayAtStart, double rate) : start_(timeOfDayAtStart), rate_(rate) {}
  Micros now() override { return now_; }
  Micros timeOfDay() override {
    // The offset is scaled by the rate and wrapped at midnight: at 0.99, 400,000 us of now_ move
    // the time of day by 396,000.
    return (start_ + static_cast<Micros>(static_cast<double>(now_) * rate_)) % kMicrosPerDay;
  }
  void sleepUntil(Micros deadline) override {
    ++sleeps;
    // A deadline already past leaves the time alone, so now() never runs backwards.
    now_ = std::max(now_, deadline);
  }
  void wake() override {}
  void present(const ScreenState&) override {}
  int sleeps = 0;

 private:
  Micros now_ = 0;
  Micros start_;
  double rate_;
};

TEST(ConsoleClock, WaitFollowsTheTimeOfDayWhenTheClocksDrift) {
  // At 0.99 a sleep reckoned on the monotonic clock can end before the target is read, so the wait
  // has to look again and sleep on; at 1.01 it can overshoot.
  for (const double rate : {0.99, 1.01}) {
    DriftingHost host(at(12, 0, 0), rate);
    Console console(host);
    const Number start = console.clockSeconds();
    console.waitUntilClock(start, 0.4f);
    EXPECT_GE(console.clockSeconds(), start + 0.4f) << "rate " << rate;
    // It ends soon after the tick that reaches the target (late by the drift of one sleep at most),
    // after a few sleeps only.
    EXPECT_LT(clockSecondsAt(host.timeOfDay() - 10'000), start + 0.4f) << "rate " << rate;
    EXPECT_LE(host.sleeps, 4) << "rate " << rate;
  }
}

}  // namespace
}  // namespace zr
