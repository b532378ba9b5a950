#include "frontend/posix/crash_restore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/posix/held_stderr.h"
#include "frontend/posix/tty_modes.h"
#include "support/pty_pair.h"

namespace zr::frontend {
namespace {

constexpr std::string_view kReset = "\x1b[0m\x1b[?25h";

std::string contents(std::FILE* file) {
  std::string text;
  char buffer[256];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fileno(file), buffer, sizeof buffer, at);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// A child sets the terminal raw, holds standard error back, writes a diagnostic and crashes: the
// terminal has its modes back and the reset string, and the diagnostic reached standard error.
TEST(CrashRestore, ACrashPutsTheTerminalBackAndPassesTheHeldOutputOn) {
  struct Case {
    const char* name;
    void (*crash)();
  };
  const Case cases[] = {
      {"a fault", [] { raise(SIGSEGV); }},
      {"an abort", [] { std::abort(); }},
      {"a bus error", [] { raise(SIGBUS); }},
  };
  for (const Case& c : cases) {
    testing::PtyPair pty(80, 25);
    ASSERT_TRUE(pty.ok());
    const termios found = pty.modes();
    std::FILE* standardError = std::tmpfile();
    ASSERT_NE(standardError, nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(fileno(standardError), STDERR_FILENO);
      TtyModes modes;
      if (!modes.save(pty.slave()) || !modes.setRaw()) _exit(2);
      HeldStandardError held;
      if (!held.hold()) _exit(3);
      (void)!write(STDERR_FILENO, "a diagnostic\n", 13);
      const CrashRestore restore(
          {pty.slave(), kReset, pty.slave(), modes.original(), held.heldFd(), held.originalFd()});
      c.crash();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child) << c.name;
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": it died";
    EXPECT_TRUE(testing::sameModes(pty.modes(), found)) << c.name;
    EXPECT_EQ(pty.readWaiting(), kReset) << c.name;
    EXPECT_EQ(contents(standardError).rfind("a diagnostic\n", 0), 0u)
        << c.name << ": " << contents(standardError);
    std::fclose(standardError);
  }
}

}  // namespace
}  // namespace zr::frontend
