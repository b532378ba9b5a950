/*
 * Drives a TerminalSession on the slave side of a pseudo-terminal and watches it from outside,
 * through the line modes and the bytes that arrive. The fixture records the modes before a session
 * starts, and they are the measure for every hand-back. Reading also empties what has arrived, so
 * each read shows only the output since the one before.
 */
#include "frontend/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "frontend/posix/tty_modes.h"
#include "support/pty_pair.h"

namespace zr::frontend::terminal {
namespace {

using testing::PtyPair;
using testing::sameModes;

class TerminalSessionOnAPty : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a terminal.
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    found_ = pty_.modes();
  }
  PtyPair pty_{100, 30};
  termios found_{};
};

TEST_F(TerminalSessionOnAPty, TakesTheTerminalOverAndGivesItBackAsFound) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.begin(pty_.slave(), pty_.slave(), error)) << error;
  EXPECT_TRUE(sameModes(pty_.modes(), rawModes(found_)));
  EXPECT_EQ(pty_.readWaiting(), kTakeOverScreen);
  EXPECT_EQ(session.size(), (TerminalSize{100, 30}));
  ASSERT_TRUE(session.write("abc"));
  EXPECT_EQ(pty_.readWaiting(), "abc");
  session.end();
  EXPECT_TRUE(sameModes(pty_.modes(), found_));
  EXPECT_EQ(pty_.readWaiting(), kGiveBackScreen);
  session.end();  // once is enough
  EXPECT_EQ(pty_.readWaiting(50), "");
}

TEST_F(TerminalSessionOnAPty, GivesTheTerminalBackForAStopAndTakesItAgain) {
  {
    TerminalSession session;
    std::string error;
    ASSERT_TRUE(session.begin(pty_.slave(), pty_.slave(), error)) << error;
    // Drops the take-over bytes, so that the next read holds only what suspend writes.
    pty_.readWaiting();
    session.suspend();
    EXPECT_TRUE(sameModes(pty_.modes(), found_));
    EXPECT_EQ(pty_.readWaiting(), kGiveBackScreen);
    session.resume();
    EXPECT_TRUE(sameModes(pty_.modes(), rawModes(found_)));
    EXPECT_EQ(pty_.readWaiting(), kTakeOverScreen);
    session.suspend();
    // Emptied before the destructor runs, so a second give-back sequence from it would show in the
    // last read.
    pty_.readWaiting();
  }  // ended while stopped: the screen was given back already
  EXPECT_TRUE(sameModes(pty_.modes(), found_));
  EXPECT_EQ(pty_.readWaiting(50), "");
}

TEST_F(TerminalSessionOnAPty, RefusesWhatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalSession session;
  std::string error;
  EXPECT_FALSE(session.begin(fds[0], pty_.slave(), error));
  EXPECT_FALSE(error.empty());
  // Here the input is a real terminal and only the output is not. The modes checked below show
  // that the refusal leaves that input as it was found.
  EXPECT_FALSE(session.begin(pty_.slave(), fds[1], error));
  EXPECT_FALSE(session.active());
  EXPECT_TRUE(sameModes(pty_.modes(), found_));
  EXPECT_EQ(pty_.readWaiting(50), "");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace zr::frontend::terminal
