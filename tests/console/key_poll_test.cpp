// The host hears when the console sleeps to pay for empty key polls (the game waiting for whatever
// key comes), and only then: never in a timed wait, a counting delay or a typed line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/keys.h"

namespace zr {
namespace {

// A headless host that notes, for every sleep, whether the console said it was polling for a key.
class PollWatchingHost : public frontend::HeadlessHost {
 public:
  void pollingForKey(bool polling) override {
    if (polling == polling_) ++unpaired;  // every start is ended once, and only once
    polling_ = polling;
  }
  void sleepUntil(Micros deadline) override {
    sleeps.push_back(polling_);
    HeadlessHost::sleepUntil(deadline);
  }

  std::vector<bool> sleeps;
  int unpaired = 0;
  bool polling() const { return polling_; }

 private:
  bool polling_ = false;
};

struct KeyPolls : ::testing::Test {
  KeyPolls() {
    host.attach(console);
    console.setTextMode();
    console.countDelay(1);  // shows the screen: what follows sleeps only for its own reasons
    host.sleeps.clear();
  }

  // Every sleep the step made was (or, with `polling` false, none was) one paying for polls.
  void expectSleeps(const std::function<void()>& step, bool polling) {
    step();
    ASSERT_FALSE(host.sleeps.empty());
    for (const bool sleep : host.sleeps) EXPECT_EQ(sleep, polling);
    EXPECT_FALSE(host.polling());
    EXPECT_EQ(host.unpaired, 0);
    host.sleeps.clear();
  }

  PollWatchingHost host;
  Console console{host};
};

TEST_F(KeyPolls, AnEmptyPollLoopSleepsPollingAndEndsItOnTheKey) {
  host.pressAt(400'000, testing::keys::character('x'));
  expectSleeps(
      [&] {
        std::string key;
        while (key.empty()) key = console.readKey();
        EXPECT_EQ(key, "x");
      },
      true);
}

TEST_F(KeyPolls, TimedWaitsCountingDelaysAndTypedLinesAreNoPolls) {
  const std::vector<std::function<void()>> steps = {
      [&] { console.waitSeconds(1); },
      [&] { console.countDelay(5400); },
      [&] {
        host.pressWhenIdle(testing::keys::character('7'));
        host.pressWhenIdle(testing::keys::enter);
        EXPECT_EQ(console.inputLine(), "7");
      },
  };
  for (const auto& step : steps) expectSleeps(step, false);
}

TEST_F(KeyPolls, ASleepEndedByTheProgramsExitEndsThePollingToo) {
  host.setTimeLimit(100'000);
  EXPECT_THROW(for (;;) console.readKey(), ProgramExit);
  EXPECT_FALSE(host.polling());
  EXPECT_EQ(host.unpaired, 0);
}

}  // namespace
}  // namespace zr
