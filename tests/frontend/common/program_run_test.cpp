#include "frontend/common/program_run.h"

#include <gtest/gtest.h>

#include "frontend/headless/headless_host.h"
#include "support/screen_dump.h"

namespace zr::frontend {
namespace {

struct ProgramRun : ::testing::Test {
  HeadlessHost host;
  Console console{host};
  ProgramRun() { host.attach(console); }
};

TEST_F(ProgramRun, ProgramThatReturnsHasFinished) {
  bool ran = false;
  EXPECT_EQ(runProgramGuarded(console, [&](Console&) { ran = true; }), ProgramEnd::finished);
  EXPECT_TRUE(ran);
}

TEST_F(ProgramRun, ExitFromAWaitEndsItQuietly) {
  const auto program = [](Console& c) {
    for (;;) c.waitSeconds(1000);  // until the headless host's time limit ends it
  };
  EXPECT_EQ(runProgramGuarded(console, program), ProgramEnd::ended);
}

TEST_F(ProgramRun, UsageErrorIsShownOnTheScreen) {
  const auto program = [](Console& c) {
    c.setTextMode();
    c.printText("HELLO");
    c.setColor(40);  // out of range
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runProgramGuarded(console, program), ProgramEnd::usageError);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Error 5 at pgm-ctr:"), std::string::npos) << errors;
  const std::string row = zr::testing::screenRow(host.presented(), 2);
  EXPECT_EQ(row.rfind("Error 5 at pgm-ctr:", 0), 0u) << row;
}

}  // namespace
}  // namespace zr::frontend
