// The kept recordings of whole games (tests/recordings) replay and verify: a change that alters
// anything a player sees or hears makes one diverge. ZR_UPDATE_FIXTURES=1 records them again from
// their scripts, for a deliberate change, to be reviewed in the diff.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/common/recording.h"
#include "frontend/common/replay_check.h"
#include "game/main_loop.h"
#include "support/fixture_games.h"

namespace zr::testing {
namespace {

// This ends up in the recording's text, so rewriting a file and comparing with it must pass the
// same value, or the exact comparison would fail.
constexpr std::string_view kFixtureVersion = "fixture";

// The path is relative, so the tests find the files only when run from the folder that holds
// tests/recordings.
std::string pathOf(const FixtureScript& script) {
  return "tests/recordings/" + script.name + ".zrr";
}

// Only the exact value 1 turns rewriting on; unset or 0 leaves the kept files as they are.
bool updating() {
  const char* value = std::getenv("ZR_UPDATE_FIXTURES");
  return value != nullptr && std::string_view(value) == "1";
}

frontend::ReplayOutcome replayText(const std::string& text) {
  frontend::recording::ReadResult read = frontend::recording::parseRecording(text);
  EXPECT_TRUE(read.recording) << read.error;
  // EXPECT_TRUE does not leave the function, so this return keeps the empty optional from being
  // dereferenced below and passes the parse error on in the outcome.
  if (!read.recording) return {frontend::ReplayOutcome::Result::diverged, read.error};
  std::ostringstream errors;
  return frontend::checkRecording(
      std::move(*read.recording), [](Console& console) { game::runProgram(console); }, errors);
}

class KeptRecording : public ::testing::TestWithParam<FixtureScript> {};

TEST_P(KeptRecording, Verifies) {
  const FixtureScript& script = GetParam();
  if (updating()) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading below.
    std::ofstream(pathOf(script), std::ios::binary) << recordFixture(script, kFixtureVersion);
  }
  std::ifstream file(pathOf(script), std::ios::binary);
  ASSERT_TRUE(file) << pathOf(script) << " is missing: ZR_UPDATE_FIXTURES=1 records it";
  std::ostringstream text;
  text << file.rdbuf();
  const frontend::ReplayOutcome outcome = replayText(text.str());
  EXPECT_EQ(outcome.result, frontend::ReplayOutcome::Result::verified)
      << pathOf(script) << ": " << outcome.line;
}

TEST_P(KeptRecording, ItsScriptPlaysTheSameGameAgain) {
  const FixtureScript& script = GetParam();
  std::ifstream file(pathOf(script), std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream kept;
  kept << file.rdbuf();
  // Recording the script anew must give the kept text byte for byte, so neither the file nor its
  // script can change without the other.
  EXPECT_EQ(recordFixture(script, kFixtureVersion), kept.str())
      << pathOf(script) << " is not what its script records now";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KeptRecording, ::testing::ValuesIn(fixtureScripts()),
                         [](const auto& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // name such as one-player-all-broke becomes one_player_all_broke.
                             // Names that differ only in - and _ would clash.
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zr::testing
