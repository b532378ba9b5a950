#include "frontend/posix/exit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace zr::frontend {
namespace {

TEST(ExitSignalWatcher, PassesSigintAndSigtermOnToItsCallback) {
  blockExitSignals();
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<int> seen;
  {
    ExitSignalWatcher watcher([&](int signal) {
      std::lock_guard lock(mutex);
      seen.push_back(signal);
      arrived.notify_all();
    });
    for (const int signal : {SIGTERM, SIGINT}) {
      kill(getpid(), signal);  // to the process, as a terminal or a shell sends it
      std::unique_lock lock(mutex);
      ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return !seen.empty() && seen.back() == signal; }))
          << "signal " << signal;
    }
  }  // the watcher stops without a signal of its own reaching the callback
  EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT}));
}

}  // namespace
}  // namespace zr::frontend
