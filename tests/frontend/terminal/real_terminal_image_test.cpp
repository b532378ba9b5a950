// The race in real terminals that draw images, under Xvfb: xterm as a VT340 (sixel) and kitty,
// each running the fixed race (support/one_race.h) with the graphics chosen automatically, the
// screen read back from the X server's framebuffer and compared pixel for pixel with the race
// played headless (by the nearest CGA colour: a sixel colour is given in percent). Then the text
// screen after the race must have taken the picture away. The finished race's screenshot is kept as
// term-sixel.png and term-kitty.png in ZR_SHOTS_DIR, or the build's folder. Skipped where the
// terminal or Xvfb is not installed (tools/install-deps installs both), or where kitty cannot open
// a window here.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/terminal/terminal_image.h"
#include "support/cga_match.h"
#include "support/child_process.h"
#include "support/one_race.h"
#include "support/screen_shot.h"
#include "support/xvfb.h"

namespace zr::frontend::terminal {
namespace {

using namespace std::chrono_literals;
using testing::Shot;

constexpr int kColumns = 80, kRows = 25;
// Kitty draws through software OpenGL here, and is slow to start on a loaded machine.
constexpr auto kPatience = 120s;

// The program's file on the search path; empty when it is not installed.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "";
}

// The terminal's window near the screen's top-left corner, inside its border: from the first pixel
// on the diagonal that is not the black of the root window or the border, up to the black again.
struct Window {
  int left = 0, top = 0;
  PixelSize size;
};
Window windowOf(const Shot& shot) {
  Window window;
  while (window.left < 8 && shot.at(window.left, window.left) == 0) ++window.left;
  window.top = window.left;
  int x = window.left, y = window.top;
  while (x < shot.width && shot.at(x, window.top) != 0) ++x;
  while (y < shot.height && shot.at(window.left, y) != 0) ++y;
  window.size = {x - window.left, y - window.top};
  return window;
}

// The screen's pixels that the picture in the shot does not show (each pixel's centre by the
// nearest CGA colour); -1 when the terminal's window is not there yet.
int wrongPixels(const Shot& shot, const ScreenState& screen, ImageProtocol protocol,
                ImageGeometry& geometry) {
  const Window window = windowOf(shot);
  const PixelSize cell{window.size.width / kColumns, window.size.height / kRows};
  const auto found = imageGeometryFor(protocol, {kColumns, kRows}, cell, std::nullopt);
  if (!found) return -1;
  geometry = *found;
  return testing::pixelsNotShown([&](int x, int y) { return shot.at(x, y); },
                                 window.left + geometry.origin.column * cell.width,
                                 window.top + geometry.origin.row * cell.height,
                                 geometry.picture.width, geometry.picture.height, screen);
}

// Where the picture was, none of the race's colours (light green, green, red, brown): the text
// screen is grey on black, its letters' edges shaded.
int pictureColoursLeft(const Shot& shot, const ImageGeometry& geometry) {
  const Window window = windowOf(shot);
  const int left = window.left + geometry.origin.column * geometry.cell.width;
  const int top = window.top + geometry.origin.row * geometry.cell.height;
  int leftOver = 0;
  for (int y = top; y < top + geometry.picture.height; ++y) {
    for (int x = left; x < left + geometry.picture.width; ++x) {
      const std::uint32_t c = testing::nearestCga(shot.at(x, y));
      leftOver += c == 0x55FF55 || c == 0x00AA00 || c == 0xAA0000 || c == 0xAA5500;
    }
  }
  return leftOver;
}

// In ZR_SHOTS_DIR where it is set, else in the build's folder.
std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("ZR_SHOTS_DIR");
  return (dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(ZR_BUILD_DIR)) + "/" +
         name;
}

struct RealTerminal {
  const char* name;
  ImageProtocol protocol;
  const char* shot;
  std::vector<std::string> command;  // the terminal, up to the program it runs
};

void playIn(const RealTerminal& terminal) {
  if (onPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string terminalPath = onPath(terminal.command.front());
  if (terminalPath.empty()) GTEST_SKIP() << terminal.name << " is not installed";
  char dirTemplate[] = "/tmp/zr-real-terminal-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  test::Xvfb x(1280, 800, dir);
  ASSERT_TRUE(x.running());
  std::vector<std::string> args(terminal.command.begin() + 1, terminal.command.end());
  args.push_back(ZR_ONE_RACE_PATH);
  args.push_back("timed");
  // The finished race stays until the picture has been read back.
  const std::string hold = dir + "/hold-the-race";
  ASSERT_TRUE(std::ofstream(hold).good());
  test::ChildProcess program(terminalPath, args,
                             {{"DISPLAY", x.display()},
                              {"ZR_TEST_CLOCK_RATE", "2"},
                              {"ZR_ONE_RACE_HOLD", hold},
                              {"LIBGL_ALWAYS_SOFTWARE", "1"},
                              {"TMUX", std::nullopt},
                              {"STY", std::nullopt},
                              {"WAYLAND_DISPLAY", std::nullopt}});
  const ScreenState finish = testing::oneRaceScreens().back();
  ImageGeometry geometry;
  int wrong = -1;
  bool windowSeen = false;
  std::optional<Shot> shot;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    shot = testing::readXwd(x.framebuffer());
    if (!shot) continue;
    const int now = wrongPixels(*shot, finish, terminal.protocol, geometry);
    windowSeen = windowSeen || now >= 0;
    if (now >= 0 && (wrong < 0 || now < wrong)) wrong = now;  // the closest it came
    if (wrong == 0) break;
  }
  if (!windowSeen && terminal.protocol == ImageProtocol::kitty) {
    program.wait(1ms);
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << terminal.name << " opened no window under Xvfb here: " << program.errors();
  }
  ASSERT_TRUE(shot);
  const Window window = windowOf(*shot);
  EXPECT_TRUE(writePng(*shot, window.left + window.size.width, window.top + window.size.height,
                       shotPath(terminal.shot)));
  EXPECT_EQ(wrong, 0) << terminal.name << ": pixels of the finished race not shown, in a "
                      << window.size.width << "x" << window.size.height << " window";
  if (wrong != 0) {
    kill(program.pid(), SIGTERM);
    program.wait(5s);
    ADD_FAILURE() << "what it said: " << program.errors();
  }

  // The text screen after the race: no picture left over it.
  std::filesystem::remove(hold);
  int left = -1;
  while (wrong == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    if ((shot = testing::readXwd(x.framebuffer()))) left = pictureColoursLeft(*shot, geometry);
    if (left == 0) break;
  }
  EXPECT_EQ(left, 0) << terminal.name << ": the picture is left over the text screen";
  kill(program.pid(), SIGTERM);
  program.wait(5s);
  std::filesystem::remove_all(dir);
}

TEST(RealTerminalImage, XtermAsAVt340DrawsTheRaceInSixelPixelForPixel) {
  playIn({"xterm",
          ImageProtocol::sixel,
          "term-sixel.png",
          {"xterm", "-ti", "vt340", "-geometry", "80x25+0+0", "-b", "0", "+sb", "-fa",
           "DejaVu Sans Mono", "-fs", "9", "-xrm", "XTerm*allowWindowOps: true", "-e"}});
}

TEST(RealTerminalImage, KittyDrawsTheRaceInKittyGraphicsPixelForPixel) {
  playIn({"kitty",
          ImageProtocol::kitty,
          "term-kitty.png",
          {"kitty", "-o", "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
           "remember_window_size=no", "-o", "window_padding_width=0", "-o",
           "placement_strategy=top-left"}});
}

}  // namespace
}  // namespace zr::frontend::terminal
