/*
 * Runs a program with fork and execve, gathering its standard error through a pipe and its end
 * through waitpid. The constructor prepares everything the child needs before it forks. wait()
 * then alternates between emptying the pipe and asking for the exit status. The stored status also
 * tells the destructor whether a child is left to kill and reap.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace zr::test {

namespace {

// An inherited entry is dropped when the text before its first '=' is among the changes, so a
// replaced variable does not appear twice.
std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) result.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) result.push_back(name + "=" + *value);
  }
  return result;
}

// The result points into `texts`, which must outlive it unchanged; the closing null is what execve
// needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const EnvironmentChanges& environment, const std::string& stdoutPath) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = changedEnvironment(environment);
  // Built before the fork, because the child of a process with several threads should not allocate
  // memory before execve.
  std::vector<char*> argPointers = pointers(argv);
  std::vector<char*> envPointers = pointers(envp);
  int errorsPipe[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copy dup2 makes as
  // standard error stays open.
  if (pipe2(errorsPipe, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(errorsPipe[1], STDERR_FILENO);
    // The test runner blocks signals of its own in some threads; the program starts as from a
    // shell.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(program.c_str(), argPointers.data(), envPointers.data());
    _exit(127);
  }
  close(errorsPipe[1]);
  errorsPipe_ = errorsPipe[0];
  // Non-blocking, so readErrors() returns when the pipe is empty although the program still runs.
  fcntl(errorsPipe_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  // Once a status is stored the child has been reaped, and its process number may belong to
  // another process.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (errorsPipe_ >= 0) close(errorsPipe_);
}

void ChildProcess::readErrors() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(errorsPipe_, buffer, sizeof buffer);
    if (got <= 0) return;
    errors_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    readErrors();  // so that a chatty program never blocks on a full pipe
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      // Picks up what was written between the last read and the program's end.
      readErrors();
      return status_;
    }
    // The program is left running here, so a later wait() can carry on.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

const std::string& ChildProcess::errors() {
  if (errorsPipe_ >= 0) readErrors();
  return errors_;
}

}  // namespace zr::test
