// The built program run as a user runs it, for what it prints and how it exits before any window
// opens: the help and version texts, no display to open a window on; and a window with no audio
// device to play through.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "support/child_process.h"

namespace zr::test {
namespace {

// No display of any kind and none of the test runner's SDL drivers: a machine with no desktop.
const EnvironmentChanges kNoDisplay = {
    {"DISPLAY", std::nullopt},         {"WAYLAND_DISPLAY", std::nullopt},
    {"XDG_RUNTIME_DIR", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
    {"SDL_AUDIODRIVER", std::nullopt}, {"ZR_TEST_CLOCK_RATE", std::nullopt}};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Program, HelpAndVersionReportAnOutputThatCannotBeWritten) {
  for (const char* option : {"--help", "--version"}) {
    ChildProcess program(ZR_PROGRAM_PATH, {option}, kNoDisplay, "/dev/full");
    EXPECT_EQ(program.wait(), 1) << option;
    EXPECT_EQ(program.errors(),
              "zembo-race: cannot write to standard output: No space left on device\n")
        << option;
  }
}

TEST(Program, HelpAndVersionWrittenEndWithStatusZero) {
  const std::string out = ::testing::TempDir() + "zr_program_output.txt";
  for (const char* option : {"--help", "--version"}) {
    ChildProcess program(ZR_PROGRAM_PATH, {option}, kNoDisplay, out);
    EXPECT_EQ(program.wait(), 0) << option;
    EXPECT_EQ(program.errors(), "") << option;
    EXPECT_EQ(fileText(out).rfind(
                  option == std::string("--help") ? "usage: zembo-race" : "zembo-race ", 0),
              0u)
        << option;
  }
}

TEST(Program, WithNoDisplayAndNoTerminalItSaysSoInOneLine) {
  ChildProcess program(ZR_PROGRAM_PATH, {}, kNoDisplay);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.errors(),
            "zembo-race: no display to open a window on, and standard input and output are not "
            "terminals\n");
}

// The window with no audio device to play through, on the real clock or a faster one; what it says
// on standard error by the time SIGTERM ends it.
std::string windowWithNoAudioDevice(const std::optional<std::string>& clockRate) {
  EnvironmentChanges environment = kNoDisplay;
  environment["SDL_VIDEODRIVER"] = "offscreen";  // a window that needs no display, asked for
  environment["SDL_AUDIODRIVER"] = "none";       // no such driver: no device
  environment["ZR_TEST_CLOCK_RATE"] = clockRate;
  // No OpenGL: the offscreen driver's EGL leaks inside the graphics library, which the sanitizer
  // build would report at the exit.
  environment["SDL_RENDER_DRIVER"] = "software";
  environment["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
  ChildProcess program(ZR_PROGRAM_PATH, {"--window"}, environment);
  // Still playing a second later (the title screen waits for a key), until SIGTERM ends it.
  EXPECT_EQ(program.wait(std::chrono::seconds(1)), std::nullopt) << program.errors();
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait(), 128 + SIGTERM);
  return program.errors();
}

TEST(Program, WithNoAudioDeviceItSaysSoInOneLineAndPlaysOnInSilence) {
  const std::string errors = windowWithNoAudioDevice(std::nullopt);
  EXPECT_EQ(errors.rfind("zembo-race: no audio device (", 0), 0u) << errors;
  EXPECT_TRUE(errors.ends_with("); playing in silence\n")) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

// A device plays in real time: on a faster clock the speaker plays on the clock and no device is
// looked for, so there is nothing to say.
TEST(Program, OnAFasterClockTheWindowLooksForNoAudioDevice) {
  EXPECT_EQ(windowWithNoAudioDevice("10"), "");
}

// --window tries the window whatever the environment says, so the libraries do speak.
TEST(Program, WithNoDisplayStandardErrorCarriesTheGamesLineAlone) {
  struct Case {
    const char* name;
    EnvironmentChanges environment;
  };
  EnvironmentChanges x11 = kNoDisplay;
  x11["SDL_VIDEODRIVER"] = "x11";
  EnvironmentChanges wayland = kNoDisplay;
  wayland["SDL_VIDEODRIVER"] = "wayland";  // its client library complains of XDG_RUNTIME_DIR
  const Case cases[] = {{"any driver", kNoDisplay}, {"x11", x11}, {"wayland", wayland}};
  const std::string start = "zembo-race: no display available (";
  const std::string end = "); the game needs a window to play in\n";
  for (const Case& c : cases) {
    ChildProcess program(ZR_PROGRAM_PATH, {"--window"}, c.environment);
    EXPECT_EQ(program.wait(), 1) << c.name;
    const std::string& errors = program.errors();
    EXPECT_EQ(errors.rfind(start, 0), 0u) << c.name << ": " << errors;
    EXPECT_TRUE(errors.ends_with(end)) << c.name << ": " << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << c.name << ": " << errors;
  }
}

TEST(Program, VerboseLetsTheLibrariesSpeak) {
  EnvironmentChanges wayland = kNoDisplay;
  wayland["SDL_VIDEODRIVER"] = "wayland";
  ChildProcess quiet(ZR_PROGRAM_PATH, {"--window"}, wayland);
  ChildProcess verbose(ZR_PROGRAM_PATH, {"--window", "--verbose"}, wayland);
  ASSERT_EQ(quiet.wait(), 1);
  ASSERT_EQ(verbose.wait(), 1);
  const std::string& line = quiet.errors();
  ASSERT_NE(line, "");
  EXPECT_TRUE(verbose.errors().ends_with(line)) << verbose.errors();
  if (verbose.errors() == line)
    GTEST_SKIP() << "this SDL's video drivers print nothing of their own";
}

}  // namespace
}  // namespace zr::test
