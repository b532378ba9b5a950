/*
 * Checks the terminal mode, window size and writing helpers against a pseudo-terminal pair, so
 * that no real terminal is needed. The tests read the modes back through the pair instead of
 * relying on the return values alone, and they keep the order of calls the code under test needs:
 * save, then setRaw, then restore. A pipe serves as the descriptor that is not a terminal.
 */
#include "frontend/posix/tty_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/pty_pair.h"

namespace zr::frontend {
namespace {

using testing::PtyPair;

TEST(TtyModes, RawModesLeaveNothingBetweenTheKeysAndTheProgram) {
  PtyPair pty(80, 25);
  ASSERT_TRUE(pty.ok());
  const termios cooked = pty.modes();  // a new terminal's: line editing, echo, signals
  // If the new terminal had no line editing, finding ICANON off in the raw modes would prove
  // nothing.
  ASSERT_NE(cooked.c_lflag & ICANON, 0u);
  const termios raw = rawModes(cooked);
  // The pointer to member lets one loop check bits that lie in c_lflag, c_iflag and c_cflag.
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bit;
  };
  const Flag off[] = {
      {"ICANON: line editing", &termios::c_lflag, ICANON},
      {"ECHO", &termios::c_lflag, ECHO},
      {"ECHONL", &termios::c_lflag, ECHONL},
      {"ISIG: Ctrl+C, Ctrl+Z and Ctrl+\\ as signals", &termios::c_lflag, ISIG},
      {"IEXTEN: Ctrl+V quoting", &termios::c_lflag, IEXTEN},
      {"IXON: Ctrl+S and Ctrl+Q as flow control", &termios::c_iflag, IXON},
      {"ICRNL: carriage return as line feed", &termios::c_iflag, ICRNL},
      {"INLCR", &termios::c_iflag, INLCR},
      {"IGNCR", &termios::c_iflag, IGNCR},
      {"ISTRIP: the eighth bit taken away", &termios::c_iflag, ISTRIP},
      {"BRKINT", &termios::c_iflag, BRKINT},
      {"PARENB", &termios::c_cflag, PARENB},
  };
  for (const Flag& f : off) EXPECT_EQ(raw.*f.field & f.bit, 0u) << f.name;
  // CSIZE masks a field of several bits, so the whole field is compared with CS8 and not tested
  // like the flags above.
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // With VMIN and VTIME both 0, a read with nothing waiting returns 0 bytes instead of blocking.
  EXPECT_EQ(raw.c_cc[VMIN], 0) << "a read returns at once";
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw.c_oflag, cooked.c_oflag) << "output processing stays";
}

TEST(TtyModes, RawModesAreSetAndTheModesFoundComeBack) {
  PtyPair pty(80, 25);
  ASSERT_TRUE(pty.ok());
  const termios found = pty.modes();
  TtyModes modes;
  ASSERT_TRUE(modes.save(pty.slave()));
  ASSERT_TRUE(modes.setRaw());
  EXPECT_TRUE(testing::sameModes(pty.modes(), rawModes(found)));
  ASSERT_TRUE(modes.restore());
  EXPECT_TRUE(testing::sameModes(pty.modes(), found));
}

TEST(TtyModes, APipeIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TtyModes modes;
  EXPECT_FALSE(modes.save(fds[0]));
  // After a failed save there are no modes to derive raw ones from, so setRaw has to refuse too.
  EXPECT_FALSE(modes.setRaw());
  EXPECT_FALSE(windowSize(fds[1]).has_value());
  close(fds[0]);
  close(fds[1]);
}

TEST(TtyModes, WindowSizeIsTheTerminalsAndFollowsIt) {
  PtyPair pty(80, 25);
  ASSERT_TRUE(pty.ok());
  auto size = windowSize(pty.slave());
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->columns, 80);
  EXPECT_EQ(size->rows, 25);
  pty.resize(120, 40);
  // The earlier result is a copy of the old size, so it has to be asked for again.
  size = windowSize(pty.slave());
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->columns, 120);
  EXPECT_EQ(size->rows, 40);
}

TEST(TtyModes, WriteAllSendsEveryByte) {
  PtyPair pty(80, 25);
  ASSERT_TRUE(pty.ok());
  TtyModes modes;
  ASSERT_TRUE(modes.save(pty.slave()));
  ASSERT_TRUE(modes.setRaw());
  // The bytes hold no line feed: output processing stays on in raw modes and could turn each one
  // into two bytes.
  const std::string bytes(3000, 'x');
  ASSERT_TRUE(writeAll(pty.slave(), bytes.data(), bytes.size()));
  EXPECT_EQ(pty.readWaiting(), bytes);
}

}  // namespace
}  // namespace zr::frontend
