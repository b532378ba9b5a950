#pragma once
// An X server of the test's own (Xvfb, drawing in memory) on a display number it picks itself, so
// window tests see what a user's X desktop without a window manager does, and can take the server
// away. Tests skip themselves where Xvfb is not installed.

#include <sys/types.h>

#include <string>

namespace zr::test {

class Xvfb {
 public:
  // Starts the server and waits until it takes connections. With a `framebufferDir` the screen's
  // pixels are kept in a file there, in the XWD format (framebuffer()), for screenshots.
  Xvfb(int width, int height, const std::string& framebufferDir = "");
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb();  // stops it

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"; empty when it did not start
  std::string framebuffer() const { return framebufferDir_ + "/Xvfb_screen0"; }
  void stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string framebufferDir_;
};

}  // namespace zr::test
