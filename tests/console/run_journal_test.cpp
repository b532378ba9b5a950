// What the console tells a journal: its looks at the keys and its sleeps, numbered so that a press
// handed over just before a look is seen by that look and no earlier one; where a press came
// (after how many looks, in a sleep or not); and, while a journal listens, the run's own clock,
// which moves only when a sleep ends, and the two start-up readings of the time of day.
#include "console/run_journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/keys.h"

namespace zr {
namespace {

using testing::keys::character;

// A journal that notes what it is told and hands presses over at the looks a test names.
class TestJournal : public RunJournal {
 public:
  explicit TestJournal(Console& console) : console_(console) {}

  void pressed(std::span<const KeyPress> presses, bool, const RunPoint& point, Micros) override {
    for (const KeyPress& p : presses) pressedAt.push_back({p, point});
  }
  void looking(std::uint64_t look) override {
    looks = look;
    if (const auto due = handOver.find(look); due != handOver.end()) {
      const KeyPress press = due->second;
      handOver.erase(due);
      console_.pressKey(press);
    }
  }
  Micros sleeping(const RunPoint& point, Micros deadline) override {
    sleeps.push_back(point);
    return endEarly ? deadline - 1000 : deadline;
  }
  Micros slept(const RunPoint&, Micros deadline, Micros hostNow) override {
    if (endEarly) {
      endEarly = false;
      wokeAt = deadline - 1000;
      return wokeAt;
    }
    return std::min(deadline, hostNow);
  }
  void keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen&, Micros) override {
    taken.push_back({press, {look, 0, false}});
  }
  void clockRead(Micros timeOfDay) override { clockReadings.push_back(timeOfDay); }
  void noteQueued(const Note&) override { ++notes; }

  struct Noted {
    KeyPress press;
    RunPoint point;
  };
  std::map<std::uint64_t, KeyPress> handOver;  // look number -> press handed over just before it
  std::vector<Noted> pressedAt;
  std::vector<Noted> taken;
  std::vector<RunPoint> sleeps;
  std::vector<Micros> clockReadings;
  std::uint64_t looks = 0;
  int notes = 0;
  bool endEarly = false;  // the next sleep ends a millisecond early
  Micros wokeAt = 0;

 private:
  Console& console_;
};

// A host whose sleeps end late and whose time of day steps on its own, as a real one may.
class LateHost : public frontend::HeadlessHost {
 public:
  void sleepUntil(Micros deadline) override { HeadlessHost::sleepUntil(deadline + 777); }
  Micros timeOfDay() override { return HeadlessHost::timeOfDay() + 3'600'000'000 * readings++; }
  int readings = 0;
};

struct Journaled : ::testing::Test {
  Journaled() {
    host.attach(console);
    console.setJournal(&journal);
  }
  frontend::HeadlessHost host;
  Console console{host};
  TestJournal journal{console};
};

TEST_F(Journaled, AnEmptyPollLooksTwiceAndAPressHandedOverBeforeItsKeyLookIsRead) {
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(journal.looks, 2U);  // the pending traps, then the key queue
  journal.handOver[4] = character('x');
  EXPECT_EQ(console.readKey(), "x");
  ASSERT_EQ(journal.taken.size(), 1U);
  EXPECT_EQ(journal.taken[0].point.looks, 4U);
  ASSERT_EQ(journal.pressedAt.size(), 1U);
  EXPECT_EQ(journal.pressedAt[0].point.looks, 3U);  // after three looks, before the fourth
  EXPECT_FALSE(journal.pressedAt[0].point.sleeping);
}

TEST_F(Journaled, ATrappedPressHandedOverBeforeATrapLookRunsItsHandlerThere) {
  int runs = 0;
  console.bindKey(15, std::string{static_cast<char>(shift::ctrl), static_cast<char>(70)});
  console.onKeyTrap(15, [&] { ++runs; });
  console.enableKeyTrap(15);
  const std::uint64_t before = journal.looks;
  journal.handOver[before + 1] = testing::keys::ctrlBreak;
  console.printText("a");  // its first step looks for pending traps
  EXPECT_EQ(runs, 1);
  journal.handOver[journal.looks + 2] = testing::keys::ctrlBreak;
  console.printText("b");  // looks once: the press comes after it
  EXPECT_EQ(runs, 1);
  console.printText("c");
  EXPECT_EQ(runs, 2);
}

TEST_F(Journaled, APressDuringASleepIsNotedThereAndTheSleepsAreNumberedFromTheLastLook) {
  host.pressAt(30'000, character('k'));
  console.countDelay(100);  // 50 ms: one look, a sleep woken by the press, a look, a sleep, a look
  ASSERT_EQ(journal.pressedAt.size(), 1U);
  EXPECT_TRUE(journal.pressedAt[0].point.sleeping);
  EXPECT_EQ(journal.pressedAt[0].point.sleeps, journal.sleeps.front().sleeps);
  for (const RunPoint& sleep : journal.sleeps) EXPECT_GE(sleep.sleeps, 1U);
}

TEST(JournaledClock, TheRunsClockMovesOnlyToWhereSleepsEnd) {
  LateHost host;
  Console console(host);
  host.attach(console);
  TestJournal journal(console);
  console.setJournal(&journal);
  console.countDelay(2000);                // 1 s
  EXPECT_EQ(console.runNow(), 1'000'000);  // not the host's 1'000'777
  // A sleep woken early: the clock stands where it was woken, and the wait goes on to its end.
  journal.endEarly = true;
  const std::size_t sleepsBefore = journal.sleeps.size();
  console.countDelay(2000);
  EXPECT_EQ(journal.wokeAt, 1'999'000);
  EXPECT_EQ(console.runNow(), 2'000'000);
  EXPECT_EQ(journal.sleeps.size(), sleepsBefore + 2);
}

TEST(JournaledClock, TheTimeOfDayIsReadTwiceThenCarriedOnByTheRunsClock) {
  LateHost host;
  Console console(host);
  host.attach(console);
  TestJournal journal(console);
  console.setJournal(&journal);
  const Number seconds = console.clockSeconds();
  console.clockText();
  ASSERT_EQ(journal.clockReadings.size(), 2U);
  EXPECT_EQ(journal.clockReadings[1] - journal.clockReadings[0], 3'600'000'000);
  console.waitSeconds(1);
  // An hour later by the host's second reading, and a second or so by the run's clock since: the
  // host's time of day is asked no more.
  EXPECT_EQ(host.readings, 2);
  const Number later = console.clockSeconds();
  EXPECT_GT(later - seconds, 3600.9F);
  EXPECT_LT(later - seconds, 3601.2F);
  EXPECT_EQ(journal.clockReadings.size(), 2U);
}

TEST(JournaledSound, WaitsGoByTheClockEvenWhenAnAudioDeviceDrivesTheSpeaker) {
  frontend::HeadlessHost host;
  Console console(host);
  host.attach(console);
  console.useAudioDevice(true);  // a device that never asks for samples
  TestJournal journal(console);
  console.setJournal(&journal);
  console.playMusic("T120L4CDEFG");  // five quarter notes, played in the foreground
  EXPECT_EQ(journal.notes, 5);
  EXPECT_GT(console.runNow(), 1'500'000);
  EXPECT_LT(console.runNow(), 3'000'000);
}

}  // namespace
}  // namespace zr
