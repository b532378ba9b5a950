#include "frontend/sdl/x11_window_watch.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZR_HAVE_X11)
#define ZR_X11 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#endif

namespace zr::frontend {

#ifdef ZR_X11

struct X11WindowWatch::State {
  Display* display = nullptr;
  Window window = 0;
  std::function<void()> onLost;
  int glxFirstError = -1;  // OpenGL's errors are numbered from here; none without it
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousConnectionBroken = nullptr;
};

namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Window> x11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// Xlib's error handlers take no data of ours: the watch is kept with the display, under its root
// window.
XContext watchContext() {
  return static_cast<XContext>(XrmStringToQuark("zembo-race window watch"));
}

X11WindowWatch::State* watchOf(Display* display) {
  XPointer data = nullptr;
  if (XFindContext(display, DefaultRootWindow(display), watchContext(), &data) != 0) return nullptr;
  return reinterpret_cast<X11WindowWatch::State*>(data);
}

// Xlib calls this with the display unlocked, so the lookup may use it. Requests SDL still had
// under way about the window fail once another client destroyed it.
int onError(Display* display, XErrorEvent* error) {
  X11WindowWatch::State* watch = watchOf(display);
  if (watch == nullptr) return 0;
  // GLX's own codes for a drawable or window that is not there.
  constexpr int kGlxBadDrawable = 2, kGlxBadCurrentDrawable = 11, kGlxBadWindow = 12;
  const int glx = watch->glxFirstError >= 0 ? error->error_code - watch->glxFirstError : -1;
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable ||
                    glx == kGlxBadDrawable || glx == kGlxBadCurrentDrawable || glx == kGlxBadWindow;
  if (gone && error->resourceid == watch->window) {
    watch->onLost();
    return 0;
  }
  return watch->previousError != nullptr ? watch->previousError(display, error) : 0;
}

// Called for every connection that breaks, before its exit handler; Xlib's own prints "X
// connection to ... broken". The window's connection ends the program through onConnectionLost.
// SDL keeps a second one, to wake its event loop from other threads, whose exit handler stays
// Xlib's exit(1): when that one breaks the server is gone, and the program ends here as a close
// would, in one line, without the clean-up it can no longer reach.
int onConnectionBroken(Display* display) {
  if (watchOf(display) == nullptr) {
    const std::string line = std::string("zembo-race: ") + kWindowLostMessage + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(0);
  }
  return 0;
}

// Called after the handler above in place of Xlib's exit(1).
void onConnectionLost(Display*, void* data) {
  static_cast<X11WindowWatch::State*>(data)->onLost();
}

}  // namespace

std::optional<WindowSize> x11WindowSize(SDL_Window* window) {
  const auto x11 = x11Window(window);
  if (!x11) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

bool windowManagerRuns(SDL_Window* window) {
  const auto x11 = x11Window(window);
  if (!x11) return true;  // elsewhere the system itself places windows
  // A window manager that follows the freedesktop.org conventions names its check window here.
  const Atom check = XInternAtom(x11->display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool named =
      XGetWindowProperty(x11->display, DefaultRootWindow(x11->display), check, 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return named;
}

X11WindowWatch::X11WindowWatch(SDL_Window* window, std::function<void()> onLost) {
  const auto x11 = x11Window(window);
  if (!x11) return;
  state_ = std::make_unique<State>(State{x11->display, x11->window, std::move(onLost)});
  Display* display = state_->display;
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) {
    state_->glxFirstError = firstError;
  }
  XSaveContext(display, DefaultRootWindow(display), watchContext(),
               reinterpret_cast<XPointer>(state_.get()));
  state_->previousError = XSetErrorHandler(&onError);
  state_->previousConnectionBroken = XSetIOErrorHandler(&onConnectionBroken);
  XSetIOErrorExitHandler(display, &onConnectionLost, state_.get());
}

X11WindowWatch::~X11WindowWatch() {
  if (!state_) return;
  Display* display = state_->display;
  XSync(display, False);  // errors still under way are this watch's
  XSetIOErrorExitHandler(display, nullptr, nullptr);
  XSetIOErrorHandler(state_->previousConnectionBroken);
  XSetErrorHandler(state_->previousError);
  XDeleteContext(display, DefaultRootWindow(display), watchContext());
}

#else

std::optional<WindowSize> x11WindowSize(SDL_Window*) {
  return std::nullopt;
}

bool windowManagerRuns(SDL_Window*) {
  return true;
}

struct X11WindowWatch::State {};

X11WindowWatch::X11WindowWatch(SDL_Window*, std::function<void()>) {}

X11WindowWatch::~X11WindowWatch() = default;

#endif

}  // namespace zr::frontend
