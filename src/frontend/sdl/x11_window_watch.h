#pragma once
// What only the X server can tell or do for the window when SDL draws on X11 (elsewhere these do
// nothing). SDL takes its own word for the window's size: a fullscreen that no window manager
// carried out still counts for it as the desktop's size. And Xlib ends the program with a message
// and status 1 when the connection breaks (the window killed, the server gone) or when a request
// names a window destroyed under it.

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>

namespace zr::frontend {

struct WindowSize {
  int w = 0;
  int h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What the program says when the window went that way.
inline constexpr const char* kWindowLostMessage = "the window was closed from outside";

// The size the X server gives the window; none when the window is not on X11.
std::optional<WindowSize> x11WindowSize(SDL_Window* window);

// False when the window is on X11 and no window manager runs there (none announces itself on the
// root window), so nothing will carry out a switch to fullscreen.
bool windowManagerRuns(SDL_Window* window);

// While it lives, a broken connection or the window destroyed by another client calls `onLost` in
// place of Xlib's message and exit. `onLost` runs inside the Xlib call that failed, on the thread
// that made it; SDL's X11 code does not expect that call to fail, so `onLost` should end the
// program rather than return. End the watch before SDL closes the connection.
class X11WindowWatch {
 public:
  X11WindowWatch(SDL_Window* window, std::function<void()> onLost);
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;
  ~X11WindowWatch();

  struct State;

 private:
  std::unique_ptr<State> state_;  // none off X11
};

}  // namespace zr::frontend
