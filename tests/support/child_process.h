#pragma once
// A program run as a user runs it, for tests of what it prints and how it exits: its own
// environment (the test's, with some variables changed or removed), standard output to a file of
// the test's choosing, standard error caught.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zr::test {

// Variables to set (a value) or remove (none) in the child's copy of the environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
 public:
  // Starts `program` with `args`; standard input from /dev/null, standard output to `stdoutPath`.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const EnvironmentChanges& environment, const std::string& stdoutPath = "/dev/null");
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills the program if it still runs

  pid_t pid() const { return pid_; }

  // Waits for the program to end; its exit status (128 + the signal when a signal ended it), or
  // none when it still runs after `timeout` (it is then killed).
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // What it wrote to standard error; complete once wait() returned.
  const std::string& errors();

 private:
  void readErrors();

  pid_t pid_ = -1;
  int errorsPipe_ = -1;  // read end
  std::string errors_;
  std::optional<int> status_;
};

}  // namespace zr::test
