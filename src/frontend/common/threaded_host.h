#pragma once
// The host of a front end whose own thread draws and reads keys while the program runs on a thread
// of its own. Time and sleeps come from the real clock. Screens are handed over through a mailbox:
// the program's thread publishes the screen whenever it is about to wait (so a picture never shows
// half a step of the game), and the front end's thread takes the latest one. Key presses are
// handed the other way, to the running program's console.

#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "console/key_press.h"
#include "console/screen_state.h"
#include "frontend/common/program_run.h"
#include "frontend/common/real_clock.h"
#include "frontend/common/recorder.h"
#include "frontend/common/replay.h"

namespace zr::frontend {

class ThreadedHost : public Host {
 public:
  // `screenChanged` is called on the program's thread after a screen that looks different was
  // published: it wakes the front end's thread. It must not call back into the host.
  explicit ThreadedHost(std::function<void()> screenChanged);
  ThreadedHost(const ThreadedHost&) = delete;
  ThreadedHost& operator=(const ThreadedHost&) = delete;
  ~ThreadedHost() override;  // stops the program if it still runs

  double clockRate() const { return clock_.rate(); }  // 1 but in tests on a faster clock
  Micros now() override { return clock_.now(); }
  Micros timeOfDay() override;
  void sleepUntil(Micros deadline) override;
  void wake() override { clock_.wake(); }
  // Copies the screen if it differs from the last one published.
  void present(const ScreenState& screen) override;

  // Before start: the run is recorded by `recorder` (nullptr: not recorded).
  void record(Recorder* recorder) { recorder_ = recorder; }
  // Before anything reads the clock: the run plays `replay` back on a clock `speed` times faster
  // (every wait, blink and race step; the front ends open no audio device then). Keys typed
  // meanwhile do not reach the program; Esc stops the replay.
  void replay(Replay* replay, int speed);

  // Runs the program on a thread of its own, on `console` (which must run on this host), guarded by
  // runProgramGuarded with `errors`; `ended` is called on that thread with how the program ended.
  void start(Console& console, Program program, std::ostream& errors,
             std::function<void(ProgramEnd)> ended);
  // Front end's thread: a key press for the program started.
  void press(KeyPress press);
  // Front end's thread: the presses of a pasted text, for the program started.
  void paste(const std::vector<KeyPress>& presses);
  // Ends every current and later sleep of the program and waits for its thread.
  void stop();

  // Front end's thread: copies the latest screen into `out` if it changed since the last take.
  bool take(ScreenState& out);

  // Any thread (not a signal handler): every current and later sleep of the program ends it.
  void requestExit() { clock_.requestExit(); }
  bool exitRequested() const { return clock_.exitRequested(); }

  // Front end's thread: the program's clock stands still, and the program waits at its next sleep,
  // until it is let go (while the game cannot be seen).
  void hold() { clock_.hold(); }
  void letGo() { clock_.letGo(); }

 private:
  RealClock clock_;
  std::function<void()> screenChanged_;
  std::mutex mutex_;
  ScreenState latest_;
  bool changed_ = false;
  Console* console_ = nullptr;  // set before the program's thread starts
  Recorder* recorder_ = nullptr;
  Replay* replay_ = nullptr;
  std::thread program_;
};

}  // namespace zr::frontend
