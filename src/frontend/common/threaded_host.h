#pragma once
// The host of a front end that draws on its own thread: the real clock for time and sleeps, and a
// mailbox for the screen. The game's thread publishes the screen whenever it is about to wait (so a
// picture never shows half a step of the game); the drawing thread takes the latest one.

#include <functional>
#include <mutex>

#include "console/host.h"
#include "console/screen_state.h"
#include "frontend/common/real_clock.h"

namespace zr::frontend {

class WindowHost : public Host {
 public:
  // `screenChanged` is called on the game's thread after a screen that looks different was
  // published: it wakes the drawing thread. It must not call back into the host.
  explicit WindowHost(std::function<void()> screenChanged);

  Micros now() override { return clock_.now(); }
  Micros timeOfDay() override { return clock_.timeOfDay(); }
  void sleepUntil(Micros deadline) override { clock_.sleepUntil(deadline); }
  void wake() override { clock_.wake(); }
  // Copies the screen if it looks different from the last one published.
  void present(const ScreenState& screen) override;

  // Drawing thread: copies the latest screen into `out` if it changed since the last take.
  bool take(ScreenState& out);

  // Any thread (not a signal handler): every current and later sleep of the game ends the program.
  void requestExit() { clock_.requestExit(); }
  bool exitRequested() const { return clock_.exitRequested(); }

 private:
  RealClock clock_;
  std::function<void()> screenChanged_;
  std::mutex mutex_;
  ScreenState latest_;
  bool changed_ = false;
};

}  // namespace zr::frontend
