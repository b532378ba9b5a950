// The window closed at the game's hard moments: during a race, during the winner's tune, and while
// the farewell tones hold the game on a full note queue; with SDL's dummy audio device driving the
// speaker and with no audio device at all. Each run is a process of its own that exits with the
// window's status as the program's entry does: it must end with a close's status, 0, and no hang
// (SIGALRM ends a run that lasts 20 s).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "support/game_moments.h"

namespace zr::testing {
namespace {

// In the death test's child: the run, then the exit as the program's entry would make it.
[[noreturn]] void closeTheWindowAt(Moment moment, const AudioDrive& drive) {
  alarm(kHangSeconds);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless the environment names another
  setenv("SDL_AUDIODRIVER", drive.driver, 1);
  // No OpenGL: the offscreen driver's EGL leaks inside the graphics library, which the sanitizer
  // build would report at the exit.
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  Ending ending;
  const int status = closeWindowAt(moment, ending, std::cerr);
  exitUnlessEndedAtTheMoment(moment, ending, "the window closed");
  std::exit(status);
}

void expectTheCloseEndsTheProgram(Moment moment) {
  for (const AudioDrive& drive : kAudioDrives) {
    EXPECT_EXIT(closeTheWindowAt(moment, drive), ::testing::ExitedWithCode(0), drive.errors)
        << "window closed " << describe(moment) << ", " << drive.name
        << " (a hang ends with SIGALRM after " << kHangSeconds << " s)";
  }
}

TEST(WindowClosed, DuringARace) {
  expectTheCloseEndsTheProgram(Moment::raceUnderWay);
}

TEST(WindowClosed, DuringTheWinnersTune) {
  expectTheCloseEndsTheProgram(Moment::winnersTune);
}

TEST(WindowClosed, WhileTheFarewellTonesHoldTheGameOnAFullNoteQueue) {
  expectTheCloseEndsTheProgram(Moment::farewellOnAFullQueue);
}

}  // namespace
}  // namespace zr::testing
