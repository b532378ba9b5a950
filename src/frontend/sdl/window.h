#pragma once
// The window front end: an SDL2 window showing the console's screen as a CGA monitor would, the PC
// keyboard, and the speaker through the audio device. The program runs on a thread of its own;
// window events and drawing stay on the thread that calls run().

#include <SDL.h>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/common/pixel_frame.h"
#include "frontend/common/program_run.h"
#include "frontend/common/threaded_host.h"
#include "frontend/posix/quiet_stderr.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/keyboard.h"
#include "frontend/sdl/x11_window_watch.h"

namespace zr::frontend {

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // the window is scale x (352 x 264) points; 0: the largest that fits, at most 3
  bool verbose = false;  // false: the libraries' own diagnostics are kept off standard error
};

inline constexpr int kWindowUnitWidth = 352;  // the 40-column frame at 4:3
inline constexpr int kWindowUnitHeight = 264;

// The automatic scale for a desktop area of this many points.
int automaticScale(int usableWidth, int usableHeight);

// The scale asked for, or the largest that fits the desktop area when that one does not.
int fittingScale(int requested, int usableWidth, int usableHeight);

class WindowFrontEnd {
 public:
  WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;
  ~WindowFrontEnd();

  // Starts SDL's video and opens the window. False, with the reason, when no display is available.
  bool open(const WindowOptions& options, std::string& error);

  // What open() did otherwise than asked (a smaller window, no fullscreen), one line each, for the
  // user.
  const std::vector<std::string>& notices() const { return notices_; }

  // Runs the program until it ends, the window is closed or requestQuit is called, and returns the
  // exit status: 0 when the program ended or the window was closed, 1 after a usage error (shown
  // until a key is pressed or the window closed), the status given to requestQuit otherwise. A
  // window destroyed from outside, or a display that went away, ends the process instead, once the
  // program's thread and the sound have ended, with the status a close would give and one line on
  // `errors`.
  int run(const Program& program, std::ostream& errors);

  // Any thread except a signal handler: end the program at once with this exit status.
  void requestQuit(int status);

  // For tests and the benchmark.
  SDL_Window* window() const { return window_; }
  const Display& display() const { return *display_; }
  ThreadedHost& host() { return host_; }

 private:
  // Library calls whose own diagnostics stay off standard error (unless verbose); a window lost
  // during one ends it, to say so.
  class QuietStretch {
   public:
    explicit QuietStretch(WindowFrontEnd& front);
    QuietStretch(const QuietStretch&) = delete;
    QuietStretch& operator=(const QuietStretch&) = delete;
    ~QuietStretch();

   private:
    WindowFrontEnd& front_;
  };

  // One run's audio output, keys, screens and rules (window.cpp).
  struct RunState;
  // Opens the audio device for the console, or says why the program plays in silence.
  void startAudio(Console& console, RunState& run);
  // Sleeps until an event arrives or the next blink or cursor phase the screen shows is due, then
  // handles every event that has come, until the run is done.
  void handleEvents(RunState& run);
  void handle(const SDL_Event& event, RunState& run);
  void deliverKeys(RunState& run);
  // Draws the screen the program published last, when it or the phase changed or the window asks.
  void draw(RunState& run);
  // Stops the program's thread, then the sound.
  void endRun(RunState& run);

  void wakeDrawing();
  [[noreturn]] void windowLost();
  // Switches fullscreen on or off; true when a switch on had to be undone.
  bool toggleFullscreen();
  // Makes SDL's idea of the window's size the real one after a switch to or from fullscreen; true
  // when a switch to fullscreen had to be undone.
  bool matchRealSize();

  ThreadedHost host_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Display> display_;
  std::unique_ptr<X11WindowWatch> watch_;
  bool videoStarted_ = false;
  bool quiet_ = true;  // library diagnostics kept off standard error
  std::optional<QuietStandardError> quietStretch_;
  bool toldNoFullscreen_ = false;
  std::vector<std::string> notices_;
  Uint32 wakeEvent_ = 0;   // the game thread published a new screen
  Uint32 endedEvent_ = 0;  // the program's thread ended; code: ProgramEnd
  std::atomic<bool> sdlReady_{false};
  std::atomic<bool> wakePending_{false};
  std::atomic<int> quitStatus_{-1};
  // When the window is destroyed from outside or the display goes away: the run to end first (its
  // program's thread and sound), and the status to exit with otherwise.
  RunState* running_ = nullptr;
  int statusAtLoss_ = 0;
};

}  // namespace zr::frontend
