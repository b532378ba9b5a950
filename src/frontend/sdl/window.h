#pragma once
// The window front end: an SDL2 window showing the console's screen as a CGA monitor would, the PC
// keyboard, and the speaker through the audio device. The program runs on a thread of its own;
// window events and drawing stay on the thread that calls run().

#include <SDL.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "frontend/common/pixel_frame.h"
#include "frontend/common/program_run.h"
#include "frontend/common/threaded_host.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/keyboard.h"

namespace zr::frontend {

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // the window is scale x (352 x 264) points; 0: the largest that fits, at most 3
};

inline constexpr int kWindowUnitWidth = 352;  // the 40-column frame at 4:3
inline constexpr int kWindowUnitHeight = 264;

// The automatic scale for a desktop area of this many points.
int automaticScale(int usableWidth, int usableHeight);

class WindowFrontEnd {
 public:
  WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;
  ~WindowFrontEnd();

  // Starts SDL's video and opens the window. False, with the reason, when no display is available.
  bool open(const WindowOptions& options, std::string& error);

  // Runs the program until it ends, the window is closed or requestQuit is called, and returns the
  // exit status: 0 when the program ended or the window was closed, 1 after a usage error (shown
  // until a key is pressed or the window closed), the status given to requestQuit otherwise.
  int run(const Program& program, std::ostream& errors);

  // Any thread except a signal handler: end the program at once with this exit status.
  void requestQuit(int status);

  // For tests and the benchmark.
  SDL_Window* window() const { return window_; }
  const Display& display() const { return *display_; }
  ThreadedHost& host() { return host_; }

 private:
  void wakeDrawing();
  void toggleFullscreen();

  ThreadedHost host_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Display> display_;
  bool videoStarted_ = false;
  Uint32 wakeEvent_ = 0;   // the game thread published a new screen
  Uint32 endedEvent_ = 0;  // the program's thread ended; code: ProgramEnd
  std::atomic<bool> sdlReady_{false};
  std::atomic<bool> wakePending_{false};
  std::atomic<int> quitStatus_{-1};
};

}  // namespace zr::frontend
