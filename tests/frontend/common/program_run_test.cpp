/*
 * Runs small programs through runProgramGuarded on the headless console and checks the ProgramEnd
 * that comes back for a plain return, a run ended inside a wait and a usage error, along with what
 * reaches the error stream and the screen.
 */
#include "frontend/common/program_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/headless/headless_host.h"
#include "support/headless_console.h"
#include "support/screen_dump.h"

namespace zr::frontend {
namespace {

struct ProgramRun : ::testing::Test, zr::testing::HeadlessConsole {
  std::ostringstream errors;
};

TEST_F(ProgramRun, ProgramThatReturnsHasFinished) {
  bool ran = false;
  EXPECT_EQ(runProgramGuarded(
                console, [&](Console&) { ran = true; }, errors),
            ProgramEnd::finished);
  EXPECT_TRUE(ran);
}

TEST_F(ProgramRun, ExitFromAWaitEndsItQuietly) {
  const auto program = [](Console& c) {
    for (;;) c.waitSeconds(1000);  // until the headless host's time limit ends it
  };
  EXPECT_EQ(runProgramGuarded(console, program, errors), ProgramEnd::ended);
  EXPECT_EQ(errors.str(), "");
}

TEST_F(ProgramRun, UsageErrorIsShownOnTheScreen) {
  const auto program = [](Console& c) {
    c.setTextMode();
    c.printText("HELLO");
    c.setColor(40);  // out of range
  };
  EXPECT_EQ(runProgramGuarded(console, program, errors), ProgramEnd::usageError);
  EXPECT_EQ(errors.str(), "Error 5 at pgm-ctr:setColor\n");
  // The message must reach the screen as well as the error stream. Only the start of the row is
  // compared, so the operation's name and any padding after it are left open.
  const std::string row = zr::testing::screenRow(host.presented(), 2);
  EXPECT_EQ(row.rfind("Error 5 at pgm-ctr:", 0), 0u) << row;
}

}  // namespace
}  // namespace zr::frontend
