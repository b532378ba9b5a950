#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace zr::testing {

namespace {

int statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The stand-in for the shell: makes the session, starts the program in the foreground, tells the
// test its pid, and passes its exit status on as its own. Never returns.
// Everything it uses is made before the fork: a forked child of a threaded process may not
// allocate.
[[noreturn]] void runLeader(const char* slaveName, const char* path, char* const* argv,
                            char* const* environment, int pidPipe) {
  setsid();
  const int slave = open(slaveName, O_RDWR);  // the session's controlling terminal
  if (slave < 0) _exit(120);
  const pid_t program = fork();
  if (program < 0) _exit(121);
  if (program == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // a background group may not take the foreground otherwise
    tcsetpgrp(slave, getpid());
    signal(SIGTTOU, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the crash tests leave no core files
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
    close(pidPipe);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, environment);
    _exit(127);
  }
  setpgid(program, program);  // both sides, whichever runs first
  (void)!write(pidPipe, &program, sizeof program);
  close(pidPipe);
  int waitStatus = 0;
  while (waitpid(program, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  _exit(statusOf(waitStatus));
}

}  // namespace

PtyProgram::PtyProgram(const std::string& path, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, int columns, int rows)
    : pty_(columns, rows) {
  if (!pty_.ok()) return;
  initialModes_ = pty_.modes();
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = environment;
  const std::vector<char*> argPointers = pointers(argv);
  const std::vector<char*> envPointers = pointers(env);
  int pidPipe[2];
  if (pipe(pidPipe) != 0) return;
  leader_ = fork();
  if (leader_ < 0) return;
  if (leader_ == 0) {
    close(pidPipe[0]);
    runLeader(pty_.slaveName().c_str(), path.c_str(), argPointers.data(), envPointers.data(),
              pidPipe[1]);
  }
  close(pidPipe[1]);
  pid_t program = -1;
  if (read(pidPipe[0], &program, sizeof program) == static_cast<ssize_t>(sizeof program)) {
    pid_ = program;
  }
  close(pidPipe[0]);
}

PtyProgram::~PtyProgram() {
  if (leader_ > 0 && !exitStatus_) {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
    }
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
  }
}

bool PtyProgram::readAvailable(int timeoutMs,
                               const std::function<void(std::string_view)>& onBytes) {
  pollfd in{pty_.master(), POLLIN, 0};
  if (poll(&in, 1, timeoutMs) <= 0) return false;
  char buffer[8192];
  const ssize_t n = read(pty_.master(), buffer, sizeof buffer);
  if (n <= 0) return false;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  // The device attributes of a terminal without images, so that the program asking what the
  // terminal shows need not wait for its timeout.
  if ((lastBytes_ + std::string(bytes)).find("\x1b[c") != std::string::npos) {
    type("\x1b[?62;22c");
  }
  lastBytes_ = std::string(bytes.substr(bytes.size() >= 2 ? bytes.size() - 2 : 0));
  if (onBytes) onBytes(bytes);
  return true;
}

bool PtyProgram::readUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                           const std::function<void(std::string_view)>& onBytes) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    readAvailable(static_cast<int>(std::min<long long>(left.count(), 50)), onBytes);
  }
  return true;
}

void PtyProgram::type(std::string_view bytes) const {
  (void)!write(pty_.master(), bytes.data(), bytes.size());
}

std::optional<int> PtyProgram::waitForExit(std::chrono::milliseconds timeout,
                                           const std::function<void(std::string_view)>& onBytes) {
  if (exitStatus_) return exitStatus_;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    const pid_t done = waitpid(leader_, &waitStatus, WNOHANG);
    if (done == leader_) {
      while (readAvailable(0, onBytes)) {
      }  // what the program wrote last
      exitStatus_ = statusOf(waitStatus);
      return exitStatus_;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    readAvailable(20, onBytes);
  }
}

char PtyProgram::state() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const std::size_t close = line.rfind(')');  // the name may hold spaces and parentheses
  if (close == std::string::npos || close + 2 >= line.size()) return 0;
  return line[close + 2];
}

}  // namespace zr::testing
