// A run recorded on the headless host replays exactly: every press at its place, every check
// verified; a recording changed in one key diverges at that key.

#include "frontend/common/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/common/recorder.h"
#include "frontend/common/replay_check.h"
#include "frontend/common/threaded_host.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "support/keys.h"

namespace zr::frontend {
namespace {

using testing::keys::character;

void game(Console& console) {
  game::runProgram(console);
}

// Records one run of the program with the scripted keys of `script` on the headless host.
std::string recordRun(const std::function<void(HeadlessHost&)>& script,
                      Micros timeOfDay = HeadlessHost::kNoon + 123'456) {
  HeadlessHost host(timeOfDay);
  Console console(host);
  host.attach(console);
  script(host);
  RecordingText text("test");
  Recorder recorder(text);
  console.setJournal(&recorder);
  const ProgramEnd end = runProgramGuarded(console, game, std::cerr);
  recorder.finish(recording::endKindOf(end), console);
  return text.text();
}

void typeLine(HeadlessHost& host, std::string_view line) {
  for (const char c : line) host.pressWhenIdle(character(c));
  host.pressWhenIdle(testing::keys::enter);
}

// The title, one player staking everything on horse 3 for two rounds, then 0 and Esc at the menu.
void oneShortGame(HeadlessHost& host) {
  host.pressWhenIdle(character(' '), 1'234'567);
  host.pressWhenIdle(testing::keys::f(2), 700'000);
  typeLine(host, "1");
  typeLine(host, "ANNA");
  for (int round = 0; round < 2; ++round) {
    typeLine(host, "3");
    typeLine(host, "100");
    host.pressWhenIdle(character(' '));
  }
  typeLine(host, "0");
  host.pressWhenIdle(character(' '), 9'000'000);
  host.pressWhenIdle(testing::keys::escape, 3'000'000);
}

ReplayOutcome check(const std::string& text) {
  recording::ReadResult read = recording::parseRecording(text);
  EXPECT_TRUE(read.recording) << read.error;
  if (!read.recording) return {};
  return checkRecording(std::move(*read.recording), game, std::cerr);
}

TEST(Replay, ARecordedRunVerifies) {
  const std::string text = recordRun(oneShortGame);
  const ReplayOutcome outcome = check(text);
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::verified) << outcome.line << "\n" << text;
  EXPECT_EQ(outcome.status(), 0);
  EXPECT_EQ(outcome.line.rfind("verified: ", 0), 0U) << outcome.line;
}

// The recording with the first press of `from` on a line of its own changed to `to`; the number
// of the line changed in `changed`.
std::string withKeyChanged(const std::string& text, std::string_view from, std::string_view to,
                           int& changed) {
  std::string edited;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  changed = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::size_t at = line.rfind(from);
    if (changed == 0 && line.rfind("press ", 0) == 0 && at == line.size() - from.size()) {
      line.replace(at, from.size(), to);
      changed = number;
    }
    edited += line + '\n';
  }
  return edited;
}

TEST(Replay, AKeyChangedByHandDivergesAtThatKey) {
  const std::string text = recordRun(oneShortGame);
  int changed = 0;
  // The first horse chosen: 3 becomes 4.
  const std::string edited = withKeyChanged(text, "33:00:00", "34:00:00", changed);
  ASSERT_NE(changed, 0);
  const ReplayOutcome outcome = check(edited);
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::diverged);
  EXPECT_EQ(outcome.status(), 1);
  // The key event that takes the press, two lines below it (after its wake).
  const std::string at = "(line " + std::to_string(changed + 2) + ",";
  EXPECT_NE(outcome.line.find(at), std::string::npos) << outcome.line;
  EXPECT_NE(outcome.line.find("the key taken was 34:00:00"), std::string::npos) << outcome.line;
  EXPECT_NE(outcome.line.find("recorded by zembo-race test"), std::string::npos) << outcome.line;
}

TEST(Replay, ARecordingCutShortVerifiesUpToItsLastWholeEvent) {
  const std::string text = recordRun(oneShortGame);
  // Cut in the middle of a line about half way.
  const std::size_t half = text.find('\n', text.size() / 2) + 5;
  const ReplayOutcome outcome = check(text.substr(0, half));
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::cutOff) << outcome.line;
  EXPECT_EQ(outcome.status(), 3);
  const int lastWhole = static_cast<int>(std::count(text.begin(), text.begin() + half, '\n'));
  EXPECT_EQ(outcome.line.rfind("verified up to event ", 0), 0U) << outcome.line;
  EXPECT_NE(outcome.line.find("(line " + std::to_string(lastWhole) + ","), std::string::npos)
      << outcome.line;
  EXPECT_NE(outcome.line.find("; the recording ends there"), std::string::npos) << outcome.line;
}

TEST(Replay, AnEventTheRunNeverReachesDivergesThere) {
  // A press far beyond any look the title makes in ten minutes: the title polls on and on.
  const std::string text =
      "zembo-race-recording 1 zembo-race test\n"
      "press 900000000000 0 1.000000 busy 20:39:00\n"
      "end finished 900000000010 0 2.000000 0000000000000000 0 cbf29ce484222325\n";
  const ReplayOutcome outcome = check(text);
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::diverged) << outcome.line;
  EXPECT_EQ(outcome.line.rfind("diverged at event 1 (line 2, 1.000 s into the run): the run went "
                               "on for ten minutes past it without reaching it",
                               0),
            0U)
      << outcome.line;
}

TEST(Replay, ARecordingWithoutItsEndEventIsCutOff) {
  const std::string text = recordRun(oneShortGame);
  const std::size_t end = text.rfind("end ");
  const ReplayOutcome outcome = check(text.substr(0, end));
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::cutOff) << outcome.line;
}

// The real clock and keys from another thread at any moment (polls, waits, a race, a typed line,
// trapped Ctrl+Breaks, pastes), then the run ended from outside: the replay must still verify, as
// the console places every press among its own operations and runs on the run's clock. The keys
// play a game of one player, round after round, with other keys thrown in.
TEST(Replay, ARunOnTheRealClockWithPressesAtAnyMomentReplaysExactly) {
  const std::vector<KeyPress> start = {character(' '), testing::keys::f(2),
                                       character('1'), testing::keys::enter,
                                       character('A'), testing::keys::enter};
  const std::vector<KeyPress> round = {character('3'), testing::keys::enter, character('1'),
                                       character('0'), testing::keys::enter, character(' ')};
  const KeyPress noise[] = {testing::keys::ctrlBreak, testing::keys::ctrlBreak, character('s')};
  for (const unsigned seed : {1U, 2U, 3U}) {
#ifdef ZR_TEST_CLOCK_RATE_FROM_ENVIRONMENT
    ASSERT_EQ(setenv("ZR_TEST_CLOCK_RATE", "20", 1), 0);  // half a minute of the game in 1.5 s
#endif
    RecordingText text("test");
    Recorder recorder(text);
    {
      ThreadedHost host([] {});
      unsetenv("ZR_TEST_CLOCK_RATE");
      Console console(host);
      host.record(&recorder);
      std::atomic<bool> ended{false};
      host.start(console, game, std::cerr, [&](ProgramEnd) { ended = true; });
      std::mt19937 random(seed);
      std::size_t next = 0;
      const auto began = std::chrono::steady_clock::now();
      while (!ended && std::chrono::steady_clock::now() - began < std::chrono::milliseconds(1500)) {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
        if (random() % 8 == 0) {
          host.press(noise[random() % std::size(noise)]);
        } else if (random() % 20 == 0) {
          host.paste({character('4'), character('2'), testing::keys::enter});
        } else {
          host.press(next < start.size() ? start[next]
                                         : round[(next - start.size()) % round.size()]);
          ++next;
        }
      }
      host.stop();
    }
    const ReplayOutcome outcome = check(text.text());
    EXPECT_EQ(outcome.result, ReplayOutcome::Result::verified)
        << "seed " << seed << ": " << outcome.line << "\n"
        << text.text();
  }
}

// A kept recording played back by the threaded host (as the window and the terminal do) on a clock
// run 64 times faster, to its end or until Esc.
ReplayOutcome replayThreaded(const std::string& path, bool escape) {
  recording::ReadResult read = recording::readRecordingFile(path);
  EXPECT_TRUE(read.recording) << path << ": " << read.error;
  if (!read.recording) return {};
  Replay replay(std::move(*read.recording));
  {
    ThreadedHost host([] {});
    host.replay(&replay, 64);
    Console console(host);
    std::atomic<bool> ended{false};
    host.start(console, game, std::cerr, [&](ProgramEnd) { ended = true; });
    const auto began = std::chrono::steady_clock::now();
    while (!ended && std::chrono::steady_clock::now() - began < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(escape ? 200 : 10));
      host.press(escape ? testing::keys::escape : character('x'));  // typed keys do not count
    }
    host.stop();
  }
  EXPECT_TRUE(replay.outcome());
  return replay.outcome().value_or(ReplayOutcome{});
}

TEST(Replay, TheThreadedHostPlaysARecordingBackFasterAndKeepsTypedKeysAway) {
  const ReplayOutcome outcome = replayThreaded("tests/recordings/instructions.zrr", false);
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::verified) << outcome.line;
}

TEST(Replay, EscStopsAThreadedReplay) {
  const ReplayOutcome outcome = replayThreaded("tests/recordings/ten-rounds.zrr", true);
  EXPECT_EQ(outcome.result, ReplayOutcome::Result::stopped) << outcome.line;
  EXPECT_EQ(outcome.status(), 0);
  EXPECT_EQ(outcome.line.rfind("stopped at event ", 0), 0U) << outcome.line;
  EXPECT_NE(outcome.line.find(", not verified"), std::string::npos) << outcome.line;
}

}  // namespace
}  // namespace zr::frontend
