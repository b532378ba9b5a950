#include "frontend/posix/signal_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace zr::frontend {
namespace {

bool readable(int fd) {
  pollfd in{fd, POLLIN, 0};
  return poll(&in, 1, 0) == 1;
}

TEST(SignalPipe, RecordsEachSignalInOrderAndPutsThePreviousActionsBack) {
  signal(SIGUSR2, SIG_IGN);
  constexpr std::array kSignals = {SIGWINCH, SIGUSR2};
  {
    SignalPipe signals(kSignals);
    ASSERT_TRUE(signals.ok());
    EXPECT_FALSE(readable(signals.fd()));
    EXPECT_EQ(signals.next(), std::nullopt);
    raise(SIGUSR2);  // the handler has run when raise returns
    raise(SIGWINCH);
    raise(SIGUSR2);
    EXPECT_TRUE(readable(signals.fd()));
    EXPECT_EQ(signals.next(), SIGUSR2);
    EXPECT_EQ(signals.next(), SIGWINCH);
    EXPECT_EQ(signals.next(), SIGUSR2);
    EXPECT_EQ(signals.next(), std::nullopt);
    EXPECT_FALSE(readable(signals.fd()));
  }
  struct sigaction now {};
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  signal(SIGUSR2, SIG_DFL);
}

TEST(SignalPipe, ABlockedSignalWaitsUntilItIsUnblocked) {
  constexpr std::array kSignals = {SIGWINCH};
  SignalPipe signals(kSignals);
  blockSignals(kSignals);
  raise(SIGWINCH);
  EXPECT_EQ(signals.next(), std::nullopt);
  unblockSignals(kSignals);
  EXPECT_EQ(signals.next(), SIGWINCH);
}

// The process stops as with SIGTSTP's default action and goes on once continued. In a child of its
// own process group, which its parent, this test, can continue.
TEST(SignalPipe, StopProcessStopsUntilContinued) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    constexpr std::array kSignals = {SIGTSTP, SIGCONT};
    SignalPipe signals(kSignals);
    signals.stopProcess();
    // Continued: SIGCONT was recorded; SIGTSTP is caught again.
    const bool continued = signals.next() == SIGCONT;
    raise(SIGTSTP);
    const bool caught = signals.next() == SIGTSTP;
    _exit(continued && caught ? 7 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace zr::frontend
