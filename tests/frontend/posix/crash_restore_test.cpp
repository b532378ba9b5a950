#include "frontend/posix/crash_restore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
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

// What a child shows after it set the terminal raw, armed the restore for `ending` and met
// `signal` from outside.
struct Death {
  int status = 0;
  bool modesBack = false;
  std::string written;
};
Death sendToAnArmedChild(int signal, std::span<const int> ending,
                         void (*beforeArming)() = nullptr) {
  testing::PtyPair pty(80, 25);
  const termios found = pty.modes();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    TtyModes modes;
    if (!modes.save(pty.slave()) || !modes.setRaw()) _exit(2);
    if (beforeArming != nullptr) beforeArming();
    const CrashRestore restore({pty.slave(), kReset, pty.slave(), modes.original(), -1, -1},
                               ending);
    kill(getpid(), signal);
    _exit(0);
  }
  Death death;
  waitpid(child, &death.status, 0);
  death.modesBack = testing::sameModes(pty.modes(), found);
  death.written = pty.readWaiting(50);
  return death;
}

// A signal from outside whose default ends the process: the terminal back, then the end that
// signal gives (the status says which).
TEST(CrashRestore, AnEndingSignalFromOutsidePutsTheTerminalBackAndEndsAsItWould) {
  const int ending[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,  SIGVTALRM,
                        SIGPROF, SIGTRAP, SIGSYS,  SIGIO,   SIGRTMIN, SIGRTMAX};
  for (const int signal : ending) {
    const Death death = sendToAnArmedChild(signal, ending);
    ASSERT_TRUE(WIFSIGNALED(death.status)) << strsignal(signal) << ": status " << death.status;
    EXPECT_EQ(WTERMSIG(death.status), signal) << strsignal(signal);
    EXPECT_TRUE(death.modesBack) << strsignal(signal);
    EXPECT_EQ(death.written, kReset) << strsignal(signal);
  }
}

// A signal the program ignores, or answers with a handler of its own, stays as it is.
TEST(CrashRestore, ASignalTheProgramAnswersOrIgnoresIsLeftToIt) {
  const int ending[] = {SIGUSR1, SIGUSR2};
  const Death ignored = sendToAnArmedChild(SIGUSR1, ending, [] { signal(SIGUSR1, SIG_IGN); });
  EXPECT_TRUE(WIFEXITED(ignored.status) && WEXITSTATUS(ignored.status) == 0) << ignored.status;
  EXPECT_EQ(ignored.written, "");
  const Death answered =
      sendToAnArmedChild(SIGUSR2, ending, [] { signal(SIGUSR2, [](int) { _exit(42); }); });
  EXPECT_TRUE(WIFEXITED(answered.status) && WEXITSTATUS(answered.status) == 42) << answered.status;
  EXPECT_EQ(answered.written, "");
}

}  // namespace
}  // namespace zr::frontend
