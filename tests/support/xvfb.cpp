#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zr::test {

Xvfb::Xvfb(int width, int height, const std::string& framebufferDir)
    : framebufferDir_(framebufferDir) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string fd = std::to_string(ready[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // -displayfd: the server takes the first free display number and writes it there once ready.
    // -noreset: a server left without clients between two programs would reset and, for that
    // moment, refuse the next connection.
    std::vector<const char*> args = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                     screen.c_str(), "-nolisten",  "tcp",      "-noreset"};
    if (!framebufferDir.empty()) {
      args.push_back("-fbdir");
      args.push_back(framebufferDir.c_str());
    }
    args.push_back(nullptr);
    execvp("Xvfb", const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  while (pid_ > 0 && poll(&wait, 1, 20'000) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    stop();
    return;
  }
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  stop();
}

void Xvfb::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
  display_.clear();
}

}  // namespace zr::test
