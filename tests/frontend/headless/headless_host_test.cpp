// The headless front end: virtual time, scripted presses, the time limit, the last picture shown.
#include "frontend/headless/headless_host.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/headless_console.h"
#include "support/keys.h"
#include "support/screen_dump.h"

namespace zr::frontend {
namespace {

constexpr KeyPress ch(char c, std::uint8_t shiftState = 0) {
  return testing::keys::character(c, shiftState);
}

struct Headless : ::testing::Test, testing::HeadlessConsole {};

TEST_F(Headless, VirtualTimeMovesOnlyWhenSleeping) {
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(host.timeOfDay(), HeadlessHost::kNoon);
  host.sleepUntil(2'500'000);
  EXPECT_EQ(host.now(), 2'500'000);
  EXPECT_EQ(host.timeOfDay(), HeadlessHost::kNoon + 2'500'000);
  host.sleepUntil(1'000'000);  // a deadline already passed does not go back
  EXPECT_EQ(host.now(), 2'500'000);
}

TEST_F(Headless, TimeOfDayPassesMidnight) {
  HeadlessHost late(kMicrosPerDay - 1'000'000);
  late.sleepUntil(1'500'000);
  EXPECT_EQ(late.timeOfDay(), 500'000);
}

TEST_F(Headless, TimedPressesArriveInTimeOrderAndEndTheSleep) {
  host.pressAt(3'000'000, ch('c'));
  host.pressAt(1'000'000, ch('a'));
  host.pressAt(1'000'000, ch('b'));  // same time: after the one scripted first
  host.sleepUntil(10'000'000);
  EXPECT_EQ(host.now(), 1'000'000);
  host.sleepUntil(10'000'000);
  EXPECT_EQ(host.now(), 1'000'000);
  host.sleepUntil(10'000'000);
  EXPECT_EQ(host.now(), 3'000'000);
  EXPECT_TRUE(host.scriptDone());
  std::string keys;
  for (std::string k = console.readKey(); !k.empty(); k = console.readKey()) keys += k;
  EXPECT_EQ(keys, "abc");
}

TEST_F(Headless, IdlePressesWaitForAnEmptyQueueAndTheirDelay) {
  host.pressWhenIdle(ch('x'), 200'000);
  host.pressWhenIdle(ch('y'), 200'000);
  host.sleepUntil(100'000);  // too early: nothing
  EXPECT_EQ(host.now(), 100'000);
  EXPECT_FALSE(console.keyWaiting());
  host.sleepUntil(1'000'000);
  EXPECT_EQ(host.now(), 200'000);
  EXPECT_TRUE(console.keyWaiting());
  host.sleepUntil(1'000'000);  // 'x' not read yet: 'y' waits
  EXPECT_EQ(host.now(), 1'000'000);
  EXPECT_EQ(console.readKey(), "x");
  host.sleepUntil(2'000'000);  // 200 ms after the previous press has long passed
  EXPECT_EQ(host.now(), 1'000'000);
  EXPECT_EQ(console.readKey(), "y");
}

TEST_F(Headless, TimedAndIdlePressesArriveInTheOrderTheyAreDue) {
  host.pressAt(500'000, ch('t'));
  host.pressWhenIdle(ch('i'), 100'000);
  host.pressAt(700'000, ch('u'));
  std::string keys;
  std::vector<Micros> times;
  while (!host.scriptDone()) {
    host.sleepUntil(10'000'000);
    for (std::string k = console.readKey(); !k.empty(); k = console.readKey()) {
      keys += k;
      times.push_back(host.now());
    }
  }
  EXPECT_EQ(keys, "itu");
  EXPECT_EQ(times, (std::vector<Micros>{100'000, 500'000, 700'000}));
}

// A script with nowhere to go stops the test at once, instead of running to the time limit.
TEST(HeadlessWithoutConsole, ScriptedPressesFailLoudly) {
  HeadlessHost timed;
  timed.pressAt(1'000, ch('a'));
  EXPECT_THROW(timed.sleepUntil(2'000), std::logic_error);
  HeadlessHost idle;
  idle.pressWhenIdle(ch('a'));
  EXPECT_THROW(idle.sleepUntil(2'000), std::logic_error);
  HeadlessHost unscripted;  // a host with no script needs no console
  EXPECT_NO_THROW(unscripted.sleepUntil(2'000));
  EXPECT_EQ(idle.now(), 0) << "no time passed";
}

TEST_F(Headless, WakeEndsTheNextSleepAtOnce) {
  host.wake();
  host.sleepUntil(5'000'000);
  EXPECT_EQ(host.now(), 0);
  host.sleepUntil(5'000'000);
  EXPECT_EQ(host.now(), 5'000'000);
}

TEST_F(Headless, SleepingPastTheTimeLimitEndsTheProgram) {
  host.setTimeLimit(1'000'000);
  host.sleepUntil(1'000'000);
  EXPECT_THROW(host.sleepUntil(1'000'001), ProgramExit);
}

TEST_F(Headless, ThePictureIsPresentedWhenTheProgramWaitsAfterAChange) {
  console.setTextMode();
  console.printText("hello");
  EXPECT_EQ(host.presentCount(), 0);
  console.countDelay(1);  // the program waits
  EXPECT_EQ(host.presentCount(), 1);
  EXPECT_EQ(testing::screenRow(host.presented(), 1), "hello");
  console.countDelay(1);  // nothing changed: not shown again
  EXPECT_EQ(host.presentCount(), 1);
}

}  // namespace
}  // namespace zr::frontend
