// The window on an X server of the test's own with no window manager, as on a bare X session: the
// picture follows the size the window really has, a window destroyed from outside ends the program
// as a close does, and the program says in one line what it did otherwise than asked.
#include <gtest/gtest.h>

#ifdef ZR_HAVE_X11

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "frontend/sdl/window.h"
#include "support/child_process.h"
#include "support/xvfb.h"

// Xlib's headers make names such as KeyPress macros: they come after the program's.
// clang-format off
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

// On X11, SDL's input-method support connects to the session bus, whose library keeps an allocation
// the leak checker of the sanitizer build reports at exit. Not the program's.
constexpr const char* kLibraryLeaks = "leak:libdbus-1.so\n";
extern "C" const char* __lsan_default_suppressions() {
  return kLibraryLeaks;
}

namespace zr::frontend {
namespace {

using test::ChildProcess;
using test::EnvironmentChanges;

constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;
constexpr unsigned long kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00;
constexpr const char* kLostLine = "zembo-race: the window was closed from outside\n";

// A client of its own on the test's server: looks at and acts on the window as another program
// (a screenshot tool, xdotool) would.
class Client {
 public:
  explicit Client(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool connected() const { return display_ != nullptr; }

  WindowSize size(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.width, attributes.height};
  }
  unsigned long pixel(Window window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0UL;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
  }
  // The program's window once it is shown: none after the timeout.
  Window waitForWindow(std::chrono::seconds timeout = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const Window found = shownWindowNamed("ZEMBO RACE")) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  void kill(Window window) {  // xdotool windowkill: the server drops the window's client
    XKillClient(display_, window);
    XSync(display_, False);
  }
  void destroy(Window window) {  // xdotool windowclose
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }
  void resize(Window window, int w, int h) {
    XResizeWindow(display_, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(display_, False);
  }

 private:
  Window shownWindowNamed(const std::string& name) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display_, children[i], &title) != 0 && title != nullptr && title == name &&
            XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
        if (title != nullptr) XFree(title);
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }

  ::Display* display_;
};

Window xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE ? info.info.x11.window : 0;
}

void pushAltEnter() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
}

class BareXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_->running()) GTEST_SKIP() << "Xvfb is not installed";
  }
  // This process's SDL on the test's server.
  void useServer() {
    SDL_setenv("DISPLAY", server_->display().c_str(), 1);
    SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No OpenGL: the graphics library's leaks would fail the sanitizer build. The window then draws
    // through its surface, as it does on a machine without a graphics card.
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  // The built program on the test's server; drawing through OpenGL as it chooses, or without it
  // (whose leaks inside the graphics library would fail the sanitizer build at a normal exit).
  EnvironmentChanges programEnvironment(bool openGl = false) const {
    EnvironmentChanges environment = {
        {"DISPLAY", server_->display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"SDL_AUDIODRIVER", "dummy"},
        {"SDL_RENDER_DRIVER", std::nullopt},
        {"SDL_FRAMEBUFFER_ACCELERATION", std::nullopt},
        {"LSAN_OPTIONS", "suppressions=" + librarySuppressions() + ":print_suppressions=0"}};
    if (!openGl) {
      environment["SDL_RENDER_DRIVER"] = "software";
      environment["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
    }
    return environment;
  }

  // The leak checker's suppressions for a child, as a file.
  static std::string librarySuppressions() {
    const std::string path = ::testing::TempDir() + "zr_library_leaks.txt";
    std::ofstream(path) << kLibraryLeaks;
    return path;
  }

  // Another client's window can vanish between two requests: no Xlib exit for that.
  static void tolerateXErrors() {
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }

  std::unique_ptr<test::Xvfb> server_ = std::make_unique<test::Xvfb>(kDesktopWidth, kDesktopHeight);
};

// Waits until the window shows the whole picture: the border colour in its four corners (the
// surround of a 4:3 window) and the background in its centre; or, for a wider window, black bars
// left and right of a 4:3 picture. Empty when it does; what it shows otherwise.
std::string waitForWholePicture(Client& client, Window window) {
  std::string last;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const WindowSize size = client.size(window);
    const int pictureWidth = std::min(size.w, size.h * 4 / 3);
    const int left = (size.w - pictureWidth) / 2;
    struct Point {
      int x, y;
      unsigned long colour;
    };
    std::vector<Point> points = {{left + 2, 2, kGreen},
                                 {left + pictureWidth - 3, 2, kGreen},
                                 {left + 2, size.h - 3, kGreen},
                                 {left + pictureWidth - 3, size.h - 3, kGreen},
                                 {size.w / 2, size.h / 2, kBlue}};
    if (left > 4) points.push_back({left / 2, size.h / 2, kBlack});
    std::ostringstream seen;
    seen << "window " << size.w << "x" << size.h << ":";
    bool whole = true;
    for (const Point& p : points) {
      const unsigned long colour = client.pixel(window, p.x, p.y);
      seen << " (" << p.x << "," << p.y << ")=" << std::hex << colour << std::dec;
      whole = whole && colour == p.colour;
    }
    if (whole) return {};
    last = seen.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return last;
}

TEST_F(BareXServer, FullscreenWithoutWindowManagerKeepsTheWholePictureInTheWindow) {
  useServer();
  WindowFrontEnd front;
  std::string error;
  ASSERT_TRUE(front.open({true, 3}, error)) << error;
  EXPECT_EQ(front.notices(),
            std::vector<std::string>{
                "no window manager to make the window fullscreen; playing in a window"});
  const Window window = xWindowOf(front.window());
  ASSERT_NE(window, 0u);
  std::vector<std::string> failures;
  std::ostringstream errors;
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  c.setTextMode();
                  c.setColor(15, 1, 2);  // white on blue, green border
                  c.clearScreen();
                  c.waitSeconds(0.05f);  // the screen goes to the window when the program waits
                  Client client(server_->display());
                  const auto check = [&](const std::string& when) {
                    if (const std::string seen = waitForWholePicture(client, window); !seen.empty())
                      failures.push_back(when + ": " + seen);
                  };
                  check("started with --fullscreen");
                  pushAltEnter();
                  check("after Alt+Enter");
                  pushAltEnter();
                  check("after a second Alt+Enter");
                  client.resize(window, 900, 600);  // what a user or a tool does from outside
                  check("resized to 900x600");
                },
                errors),
            0);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  // The switch was refused at the start and said so then; Alt+Enter says nothing more.
  EXPECT_EQ(errors.str(), "");
}

// Runs the window until `act` (on a thread of its own, with the test's own client) destroys it.
// The front end then ends this process itself; the program's thread says when it ends.
[[noreturn]] void runUntilDestroyed(const std::string& display,
                                    const std::function<void(Client&, Window)>& act) {
  WindowFrontEnd front;
  std::string error;
  if (!front.open({false, 1}, error)) {
    std::cerr << "no window: " << error << '\n';
    std::exit(100);
  }
  const Window window = xWindowOf(front.window());
  std::thread outside([&] {
    Client client(display);
    while (client.pixel(window, 1, 1) == ~0UL) {  // until the window shows
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    act(client, window);
  });
  outside.detach();
  struct SaysWhenItEnds {
    ~SaysWhenItEnds() { std::cerr << "the program's thread ended\n"; }
  };
  const int status = front.run(
      [](Console& c) {
        const SaysWhenItEnds guard;
        for (;;) c.waitSeconds(3600);
      },
      std::cerr);
  std::exit(100 + status);  // run() returned: the loss went unnoticed
}

TEST_F(BareXServer, WindowDestroyedFromOutsideEndsTheProgramAsACloseDoes) {
  useServer();
  struct Case {
    const char* name;
    std::function<void(Client&, Window)> act;
  };
  const Case cases[] = {
      {"client killed", [](Client& client, Window window) { client.kill(window); }},
      {"window destroyed", [](Client& client, Window window) { client.destroy(window); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In a child process, which the window front end ends.
    EXPECT_EXIT(runUntilDestroyed(server_->display(), c.act), ::testing::ExitedWithCode(0),
                "^the program's thread ended\nzembo-race: the window was closed from outside\n$");
  }
}

TEST_F(BareXServer, ProgramWhoseWindowIsLostEndsWithStatusZeroAndOneLine) {
  tolerateXErrors();
  enum class Loss { clientKilled, windowDestroyed, serverGone };
  const std::pair<const char*, Loss> losses[] = {{"client killed", Loss::clientKilled},
                                                 {"window destroyed", Loss::windowDestroyed},
                                                 {"server gone", Loss::serverGone}};
  for (const bool openGl : {false, true}) {
    for (const auto& [loss, how] : losses) {
      const std::string name = std::string(loss) + (openGl ? ", OpenGL" : "");
      if (!server_->running()) {
        server_ = std::make_unique<test::Xvfb>(kDesktopWidth, kDesktopHeight);
      }
      ChildProcess program(ZR_PROGRAM_PATH, {}, programEnvironment(openGl));
      {
        Client client(server_->display());
        ASSERT_TRUE(client.connected()) << name;
        const Window window = client.waitForWindow();
        ASSERT_NE(window, 0u) << name << ": " << program.errors();
        if (how == Loss::clientKilled) client.kill(window);
        if (how == Loss::windowDestroyed) client.destroy(window);
      }  // the test's own connection must not see its server go
      if (how == Loss::serverGone) server_->stop();
      EXPECT_EQ(program.wait(), 0) << name;
      EXPECT_EQ(program.errors(), kLostLine) << name;
    }
  }
}

TEST_F(BareXServer, ScaleLargerThanTheDesktopIsClampedAndSaidSo) {
  tolerateXErrors();
  ChildProcess program(ZR_PROGRAM_PATH, {"--scale", "16"}, programEnvironment());
  Client client(server_->display());
  const Window window = client.waitForWindow();
  ASSERT_NE(window, 0u) << program.errors();
  EXPECT_EQ(client.size(window), (WindowSize{3 * kWindowUnitWidth, 3 * kWindowUnitHeight}));
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait(), 128 + SIGTERM);
  EXPECT_EQ(program.errors(),
            "zembo-race: --scale 16 makes a window larger than the desktop (1920 x 1080); using "
            "--scale 3\n");
}

TEST_F(BareXServer, SoundLibraryDiagnosticsStayOffStandardError) {
  tolerateXErrors();
  EnvironmentChanges environment = programEnvironment();
  environment["SDL_AUDIODRIVER"] = "alsa";  // with no sound card ALSA itself prints several lines
  ChildProcess program(ZR_PROGRAM_PATH, {}, environment);
  Client client(server_->display());
  ASSERT_NE(client.waitForWindow(), 0u) << program.errors();
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait(), 128 + SIGTERM) << program.errors();
  std::istringstream lines(program.errors());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("zembo-race: no audio device (", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace zr::frontend

#else

TEST(BareXServer, NeedsX11) {
  GTEST_SKIP() << "built without Xlib";
}

#endif
