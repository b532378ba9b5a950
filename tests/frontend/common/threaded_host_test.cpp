#include "frontend/common/threaded_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "console/console_screen.h"

namespace zr::frontend {
namespace {

TEST(ThreadedHost, HandsOnAScreenOnlyWhenItLooksDifferent) {
  int wakes = 0;
  ThreadedHost host([&] { ++wakes; });
  ScreenState taken;
  EXPECT_FALSE(host.take(taken));

  ConsoleScreen screen;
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

TEST(ThreadedHost, ExitRequestEndsEverySleep) {
  ThreadedHost host([] {});
  host.requestExit();
  EXPECT_TRUE(host.exitRequested());
  EXPECT_THROW(host.sleepUntil(host.now() + 1'000'000), ProgramExit);
}

// The program on its own thread: a press handed over reaches it, and its end is reported.
TEST(ThreadedHost, RunsTheProgramOnItsOwnThreadAndHandsItPresses) {
  ThreadedHost host([] {});
  Console console(host);
  std::ostringstream errors;
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<ProgramEnd> end;
  std::atomic<bool> waiting{false};
  std::string key;
  host.start(
      console,
      [&](Console& c) {
        waiting = true;
        while (key.empty()) key = c.readKey();  // each empty poll sleeps a little
      },
      errors,
      [&](ProgramEnd e) {
        const std::lock_guard lock(mutex);
        end = e;
        changed.notify_all();
      });
  while (!waiting) std::this_thread::yield();
  host.press(KeyPress{'k', 37, 0});
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return end.has_value(); }));
  }
  EXPECT_EQ(*end, ProgramEnd::finished);
  EXPECT_EQ(key, "k");
  host.stop();
}

TEST(ThreadedHost, StopEndsAProgramThatWaits) {
  ThreadedHost host([] {});
  Console console(host);
  std::ostringstream errors;
  std::atomic<bool> waiting{false};
  std::optional<ProgramEnd> end;
  host.start(
      console,
      [&](Console& c) {
        waiting = true;
        c.waitSeconds(3600);
      },
      errors, [&](ProgramEnd e) { end = e; });
  while (!waiting) std::this_thread::yield();
  host.stop();  // joins: `end` is written before it returns
  EXPECT_EQ(end, ProgramEnd::ended);
}

// While the game cannot be seen its clock is held: its time stands still and a sleep whose end
// has come waits all the same, until the clock is let go or the program must end.
TEST(ThreadedHost, AHeldClockStandsStillAndHoldsTheProgramsSleep) {
  ThreadedHost host([] {});
  host.hold();
  const Micros heldAt = host.now();
  const auto realStart = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < realStart + std::chrono::microseconds(5)) {
  }
  EXPECT_EQ(host.now(), heldAt) << "5 us passed for the front end, none for the program";

  std::atomic<bool> slept{false};
  std::thread sleeper([&] {
    host.sleepUntil(heldAt);  // its end has come, but the clock is held
    slept = true;
  });
  host.wake();  // a key press does not let it go either
  host.letGo();
  sleeper.join();
  EXPECT_TRUE(slept);
  EXPECT_GE(host.now(), heldAt);

  host.hold();
  std::thread ended([&] { EXPECT_THROW(host.sleepUntil(host.now()), ProgramExit); });
  host.requestExit();
  ended.join();
}

}  // namespace
}  // namespace zr::frontend
