// The page records each run of the player's, and a recording given to it replays there at its
// recorded pace: typed keys do not reach it, Esc stops it, and the page says how it ended. A run
// recorded on the page verifies as --replay --check replays it, and a recording made elsewhere
// (the kept ones, recorded on the headless host) verifies on the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/common/recording.h"
#include "frontend/common/replay_check.h"
#include "frontend/web/web_front_end.h"
#include "game/main_loop.h"
#include "support/scripted_page.h"

namespace zr::frontend {
namespace {

using testing::press;
using testing::ScriptedPage;

// Seeds from the clock as the game does (two readings), then polls the keys drawing a random
// number at each poll, as the title does; at each key shows the key and the last number drawn,
// plays a note of it and waits a second. Esc ends it.
void drawsAtEachKey(Console& c) {
  c.setTextMode();
  c.seedRandom(c.clockSeconds());
  c.printText(c.clockText());
  c.newLine();
  double drawn = 0;
  for (;;) {
    drawn = c.random();
    const std::string key = c.readKey();
    if (key.empty()) continue;
    c.printText(key == "\x1B" ? "ESC" : key);
    c.printNumber(drawn);
    c.newLine();
    c.tone(200 + drawn * 800, 2);
    c.waitSeconds(1);
    if (key == "\x1B") return;
  }
}

// The keys of one short run, at their times from `start`.
void playKeys(ScriptedPage& page, WebFrontEnd& frontEnd, Micros start) {
  page.at(start + 700'000, [&] { press(frontEnd, "KeyA", "a"); });
  page.at(start + 2'345'000, [&] { press(frontEnd, "KeyB", "b"); });
  page.at(start + 2'400'000, [&] { press(frontEnd, "KeyC", "c"); });  // during the wait
  page.at(start + 4'100'000, [&] { press(frontEnd, "Escape", "Escape"); });
}

ReplayOutcome checked(const std::string& text, const Program& program) {
  recording::ReadResult read = recording::parseRecording(text);
  EXPECT_TRUE(read.recording) << read.error << "\n" << text;
  if (!read.recording) return {ReplayOutcome::Result::diverged, read.error};
  std::ostringstream errors;
  return checkRecording(std::move(*read.recording), program, errors);
}

bool startsWith(const std::string& text, std::string_view start) {
  return text.rfind(start, 0) == 0;
}

struct PageRecordingTest : ::testing::Test {
  ScriptedPage page;
  WebFrontEnd frontEnd{page, "9.9"};
  std::ostringstream errors;
};

TEST_F(PageRecordingTest, NoRecordingBeforeTheFirstRun) {
  EXPECT_EQ(frontEnd.recording(), "");
}

// Saved once the run has ended, or while it goes on (in the wait after b and c): the recording
// ends there and verifies as --replay --check replays it.
TEST(PageRecording, ARunOnThePageVerifiesAsReplayCheckReplaysIt) {
  struct Case {
    Micros savedAt;  // 0: once the run has ended
    std::string_view end;
    std::string_view verified;
  };
  for (const Case& c : {Case{0, "\nend finished ", "verified: 4 key presses"},
                        Case{3'000'000, "\nend ended ", "verified: 3 key presses"}}) {
    ScriptedPage page;
    WebFrontEnd frontEnd{page, "9.9"};
    std::ostringstream errors;
    playKeys(page, frontEnd, 0);
    std::string text;
    if (c.savedAt != 0) page.at(c.savedAt, [&] { text = frontEnd.recording(); });
    EXPECT_EQ(frontEnd.run(drawsAtEachKey, errors, 1), ProgramEnd::finished);
    if (c.savedAt == 0) text = frontEnd.recording();
    EXPECT_TRUE(startsWith(text, "zembo-race-recording 1 zembo-race 9.9\n")) << text;
    // The page sleeps off its empty polls in batches of its own, which the replay takes up.
    EXPECT_NE(text.find("\npolls 0.250000\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.end), std::string::npos) << text;
    const ReplayOutcome outcome = checked(text, drawsAtEachKey);
    EXPECT_EQ(outcome.result, ReplayOutcome::Result::verified) << outcome.line << "\n" << text;
    EXPECT_TRUE(startsWith(outcome.line, c.verified)) << outcome.line;
  }
}

TEST_F(PageRecordingTest, ARecordingGivenToThePageReplaysAtItsPaceWithoutTheKeysTypedMeanwhile) {
  playKeys(page, frontEnd, 0);
  std::string recorded;
  ScreenState recordedEnd;
  page.at(6'000'000, [&] {  // between runs
    recorded = frontEnd.recording();
    recordedEnd = frontEnd.host().shown();
    frontEnd.replay("run.zrr", recorded);
  });
  page.at(7'000'000, [&] { press(frontEnd, "KeyX", "x"); });  // not the replay's
  EXPECT_EQ(frontEnd.run(drawsAtEachKey, errors, 2), ProgramEnd::finished);
  ASSERT_FALSE(page.replayLines.empty());
  EXPECT_TRUE(startsWith(page.replayLines.back(), "verified: 4 key presses"))
      << page.replayLines.back();
  EXPECT_EQ(frontEnd.host().shown(), recordedEnd);
  // The replay began at once, with no notice of the run's end, and took the recorded run's time.
  ASSERT_EQ(page.replayings.size(), 2U);
  EXPECT_EQ(page.replayings[0], std::make_pair(Micros{6'000'000}, true));
  EXPECT_FALSE(page.replayings[1].second);
  const recording::ReadResult read = recording::parseRecording(recorded);
  ASSERT_TRUE(read.recording);
  const Micros recordedLength = read.recording->events.back().time;
  EXPECT_GT(recordedLength, 5'000'000);  // Esc at 4.1 s and the second after it
  EXPECT_NEAR(static_cast<double>(page.replayings[1].first), 6'000'000 + recordedLength, 1000);
  EXPECT_EQ(page.notices, (std::vector<EndNotice>{EndNotice::ended, EndNotice::none}));
  // A replay is no run of the player's: there is nothing to save.
  EXPECT_EQ(frontEnd.recording(), "");
}

// The page says what --replay says of a recording cut off, or changed by hand in one key.
TEST(PageRecording, ThePageSaysWhereACutOrChangedRecordingEnds) {
  struct Case {
    std::string_view what;
    std::function<std::string(const std::string&)> change;
    std::string_view line;  // how the page's line begins
  };
  const std::vector<Case> cases = {
      {"cut off before its end",
       [](const std::string& text) { return text.substr(0, text.rfind("end finished ")); },
       "verified up to event "},
      {"b changed to d",
       [](const std::string& text) {
         std::string changed = text;
         const std::size_t at = changed.find(" 62:30:00\n");
         if (at != std::string::npos) changed.replace(at, 9, " 64:20:00");
         return changed;
       },
       "diverged at event "},
  };
  for (const Case& c : cases) {
    ScriptedPage page;
    WebFrontEnd frontEnd{page};
    std::ostringstream errors;
    playKeys(page, frontEnd, 0);
    page.at(6'000'000, [&] { frontEnd.replay("run.zrr", c.change(frontEnd.recording())); });
    frontEnd.run(drawsAtEachKey, errors, 2);
    ASSERT_FALSE(page.replayLines.empty()) << c.what;
    const std::string& line = page.replayLines.back();
    EXPECT_TRUE(startsWith(line, c.line)) << c.what << ": " << line;
    if (c.line == "verified up to event ") {
      EXPECT_NE(line.find("; the recording ends there"), std::string::npos) << line;
    } else {
      EXPECT_NE(line.find("the key taken was 64:20:00 where the recorded run took 62:30:00"),
                std::string::npos)
          << line;
    }
  }
}

TEST_F(PageRecordingTest, EscStopsAReplayAndThePageSaysWhere) {
  playKeys(page, frontEnd, 0);
  page.at(6'000'000, [&] { frontEnd.replay("run.zrr", frontEnd.recording()); });
  page.at(6'000'000 + 2'370'000, [&] { press(frontEnd, "Escape", "Escape"); });
  frontEnd.run(drawsAtEachKey, errors, 2);
  ASSERT_FALSE(page.replayLines.empty());
  const std::string& line = page.replayLines.back();
  EXPECT_TRUE(startsWith(line, "stopped at event ")) << line;
  EXPECT_NE(line.find(", not verified"), std::string::npos) << line;
  EXPECT_NEAR(static_cast<double>(page.replayings.back().first), 6'000'000 + 2'370'000, 1000);
}

TEST_F(PageRecordingTest, ARecordingGivenDuringARunEndsItAndReplaysInTheNext) {
  playKeys(page, frontEnd, 0);
  std::string recorded;
  page.at(6'000'000, [&] { recorded = frontEnd.recording(); });
  // The next run is the player's until the recording comes, in its first wait.
  page.at(6'000'000 + 300'000, [&] { press(frontEnd, "KeyZ", "z"); });
  page.at(6'000'000 + 500'000, [&] { press(frontEnd, "KeyZ", "z"); });
  page.at(6'000'000 + 900'000, [&] { frontEnd.replay("run.zrr", recorded); });
  frontEnd.run(drawsAtEachKey, errors, 3);
  ASSERT_FALSE(page.replayLines.empty());
  EXPECT_TRUE(startsWith(page.replayLines.back(), "verified: ")) << page.replayLines.back();
  ASSERT_FALSE(page.replayings.empty());
  EXPECT_EQ(page.replayings[0], std::make_pair(Micros{6'900'000}, true));
}

// A damaged recording is refused with the line --replay gives, the file named, and the run goes
// on as before.
TEST_F(PageRecordingTest, ADamagedRecordingIsRefusedWithItsLineAndTheRunGoesOn) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"hello\n", "zembo-race: bad.zrr: line 1: does not name the format: not a recording"},
      {"", "zembo-race: bad.zrr: empty: not a recording"},
      {"zembo-race-recording 7 zembo-race 1\n",
       "zembo-race: bad.zrr: line 1: format version 7, which this program cannot read (it reads "
       "version 1)"},
  };
  for (const Case& c : cases) {
    ScriptedPage casePage;
    WebFrontEnd caseFrontEnd{casePage};
    playKeys(casePage, caseFrontEnd, 0);
    casePage.at(1'000'000, [&] { caseFrontEnd.replay("bad.zrr", c.text); });
    EXPECT_EQ(caseFrontEnd.run(drawsAtEachKey, errors, 1), ProgramEnd::finished);
    EXPECT_EQ(casePage.replayLines, std::vector<std::string>{c.line});
    EXPECT_TRUE(casePage.replayings.empty());
    const ReplayOutcome outcome = checked(caseFrontEnd.recording(), drawsAtEachKey);
    EXPECT_TRUE(startsWith(outcome.line, "verified: 4 key presses")) << outcome.line;
  }
}

// The kept recordings, made on the headless host, replay on the page and verify.
TEST(KeptRecordingOnThePage, Verifies) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator("tests/recordings")) {
    if (entry.path().extension() == ".zrr") files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ScriptedPage page;
    page.limit = Micros{3600} * 1'000'000;
    WebFrontEnd frontEnd{page};
    std::ostringstream errors;
    page.at(100'000, [&] { frontEnd.replay(file.filename().string(), text.str()); });
    frontEnd.run([](Console& console) { game::runProgram(console); }, errors, 2);
    ASSERT_FALSE(page.replayLines.empty()) << file;
    EXPECT_TRUE(startsWith(page.replayLines.back(), "verified: "))
        << file << ": " << page.replayLines.back();
  }
}

}  // namespace
}  // namespace zr::frontend
