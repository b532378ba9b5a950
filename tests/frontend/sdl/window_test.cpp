// The window front end as a whole, under SDL's offscreen video and dummy audio: the program runs on
// its own thread, key events reach it, and every way of ending gives its exit status.
#include "frontend/sdl/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

#include "support/sdl_events.h"

namespace zr::frontend {
namespace {

using testing::sdl::pushKeyDown;
using testing::sdl::pushText;

std::string waitForKey(Console& c) {
  for (;;) {
    std::string key = c.readKey();  // each empty poll sleeps a little
    if (!key.empty()) return key;
  }
}

struct Window : ::testing::Test {
  WindowFrontEnd front;
  std::ostringstream errors;
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless the environment names others
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No OpenGL: the offscreen driver's EGL leaks inside the graphics library, which the sanitizer
    // build would report. The window then draws through its surface, scaled by the processor.
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(front.open({false, 1}, error)) << error;
  }
};

TEST_F(Window, ProgramThatReturnsEndsWithStatusZero) {
  bool ran = false;
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  c.setTextMode();
                  c.printText("CIAO");
                  c.waitSeconds(0.05f);
                  ran = true;
                },
                errors),
            0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(errors.str(), "");  // the dummy audio device opened
}

TEST_F(Window, KeyEventsReachTheProgram) {
  std::vector<std::string> keys;
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  pushText("\xC3\xA8");  // è typed on an Italian keyboard
                  keys.push_back(waitForKey(c));
                  pushKeyDown(SDL_SCANCODE_F2, SDLK_F2);
                  keys.push_back(waitForKey(c));
                  pushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
                  keys.push_back(waitForKey(c));
                },
                errors),
            0);
  EXPECT_EQ(keys, (std::vector<std::string>{"\x8A", std::string("\0\x3C", 2), "\x1B"}));
}

// (The middle button's selection is left to the translator's test: SDL keeps a selection set
// without a desktop to hold it until the program ends.)
TEST_F(Window, ShiftInsertTypesTheClipboardsText) {
  // Longer than the type-ahead's fifteen keys, with a letter code page 437 lacks.
  ASSERT_EQ(SDL_SetClipboardText("\xC5\x81ukasz Abcdefghijklmnop\n"), 0) << SDL_GetError();
  std::string line;
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  SDL_Event shiftInsert = testing::sdl::keyEvent(SDL_KEYDOWN, SDL_SCANCODE_INSERT,
                                                                 SDLK_INSERT, KMOD_LSHIFT);
                  SDL_PushEvent(&shiftInsert);
                  line = c.inputLine();
                },
                errors),
            0);
  EXPECT_EQ(line, "Lukasz Abcdefghijklmnop");
}

TEST_F(Window, UsageErrorWaitsForAKeyThenEndsWithStatusOne) {
  std::atomic<bool> done{false};
  std::thread typist([&] {
    while (!done) {  // keys until one arrives after the report is shown
      pushKeyDown(SDL_SCANCODE_SPACE, SDLK_SPACE);
      pushText(" ");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const int status = front.run([](Console& c) { c.locate(26); }, errors);
  const std::string reported = errors.str();
  done = true;
  typist.join();
  EXPECT_EQ(status, 1);
  EXPECT_NE(reported.find("Error 5 at pgm-ctr:"), std::string::npos) << reported;
}

TEST_F(Window, QuitRequestEndsAWaitingProgramAtOnce) {
  std::atomic<bool> started{false};
  std::thread signal([&] {
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    front.requestQuit(143);  // what SIGTERM does
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  started = true;
                  for (;;) c.waitSeconds(3600);
                },
                errors),
            143);
  signal.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST_F(Window, ClosingTheWindowEndsWithStatusZero) {
  EXPECT_EQ(front.run(
                [&](Console& c) {
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
                  for (;;) c.waitSeconds(3600);
                },
                errors),
            0);
}

TEST(WindowSize, ThreeTimesOrTheLargestThatFits) {
  EXPECT_EQ(automaticScale(1920, 1050), 3);
  EXPECT_EQ(automaticScale(3840, 2100), 3);
  EXPECT_EQ(automaticScale(1366, 738), 2);
  EXPECT_EQ(automaticScale(800, 560), 1);
  EXPECT_EQ(automaticScale(320, 200), 1);
}

TEST(WindowSize, AScaleAskedForShrinksToTheLargestThatFits) {
  struct Case {
    int requested, usableWidth, usableHeight, expected;
  };
  const Case cases[] = {
      {16, 1920, 1080, 3},  // 1056 x 792 and its title bar fit, 1408 x 1056 does not
      {4, 1920, 1200, 4},   // a taller desktop takes the next step
      {4, 1400, 1200, 3},   // too narrow for 1408
      {2, 1920, 1080, 2},   // smaller than what fits: as asked
      {3, 800, 600, 2},
      {5, 320, 200, 1},  // nothing fits: the smallest window, which the desktop may scroll
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittingScale(c.requested, c.usableWidth, c.usableHeight), c.expected)
        << c.requested << " on " << c.usableWidth << " x " << c.usableHeight;
  }
}

}  // namespace
}  // namespace zr::frontend
