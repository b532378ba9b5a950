#include "frontend/web/web_front_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "support/screen_dump.h"
#include "support/scripted_page.h"

namespace zr::frontend {
namespace {

using testing::dom;
using testing::press;
using testing::ScriptedPage;

// A program that shows a line and waits for keys until it reads `until`.
Program waitsFor(std::string until, std::string* typed) {
  return [until, typed](Console& c) {
    c.setTextMode();
    c.printText("READY");
    for (;;) {
      const std::string key = c.readKey();
      if (key.empty()) continue;
      *typed += key;
      if (key == until) return;
    }
  };
}

struct WebFrontEndTest : ::testing::Test {
  ScriptedPage page;
  WebFrontEnd frontEnd{page};
  std::ostringstream errors;
  std::string typed;
};

TEST_F(WebFrontEndTest, KeysReachTheProgramAsPcPressesWhileItWaits) {
  bool kept = false;
  page.at(100'000, [&] { kept = press(frontEnd, "KeyA", "a"); });
  page.at(200'000, [&] { press(frontEnd, "Escape", "Escape"); });
  EXPECT_EQ(frontEnd.run(waitsFor("\x1B", &typed), errors, 1), ProgramEnd::finished);
  EXPECT_TRUE(kept);
  EXPECT_EQ(typed, "a\x1B");
  EXPECT_EQ(page.now(), 200'000);  // each key ended the wait it came in
  EXPECT_EQ(testing::screenRow(frontEnd.host().shown(), 1).substr(0, 5), "READY");
  // The key polls lent the page its thread in batches, never in a wait per poll.
  EXPECT_LT(page.waits.size(), 20u);
}

TEST_F(WebFrontEndTest, AnEndedRunIsSaidOnThePageAndTheNextKeyStartsANewOne) {
  int runs = 0;
  const Program program = [&](Console& c) {
    ++runs;
    waitsFor("\x1B", &typed)(c);
  };
  page.at(100'000, [&] { press(frontEnd, "Escape", "Escape"); });
  page.at(5'000'000, [&] { press(frontEnd, "KeyX", "x"); });  // between runs: starts the next
  page.at(5'100'000, [&] { press(frontEnd, "Escape", "Escape"); });
  EXPECT_EQ(frontEnd.run(program, errors, 2), ProgramEnd::finished);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(typed, "\x1B\x1B");  // the key that started the second run is not the program's
  EXPECT_EQ(page.notices, (std::vector<EndNotice>{EndNotice::ended, EndNotice::none}));
}

TEST_F(WebFrontEndTest, AClickBetweenRunsStartsANewOneToo) {
  page.at(100'000, [&] { press(frontEnd, "Escape", "Escape"); });
  page.at(300'000, [&] { frontEnd.click(); });
  page.at(400'000, [&] { press(frontEnd, "Escape", "Escape"); });
  frontEnd.run(waitsFor("\x1B", &typed), errors, 2);
  EXPECT_EQ(page.now(), 400'000);
}

TEST_F(WebFrontEndTest, AUsageErrorStaysOnTheScreenWithItsNotice) {
  const Program program = [](Console& c) {
    c.setTextMode();
    c.setColor(40);  // out of range
  };
  page.at(1'000'000, [&] { press(frontEnd, "Space", " "); });
  EXPECT_EQ(frontEnd.run(program, errors, 2), ProgramEnd::usageError);
  EXPECT_EQ(errors.str(), "Error 5 at pgm-ctr:setColor\nError 5 at pgm-ctr:setColor\n");
  ASSERT_FALSE(page.notices.empty());
  EXPECT_EQ(page.notices[0], EndNotice::afterError);
  const std::string row = testing::screenRow(frontEnd.host().shown(), 1);
  EXPECT_EQ(row.rfind("Error 5 at pgm-ctr:setColor", 0), 0u) << row;
}

TEST_F(WebFrontEndTest, AltEnterSwitchesTheFullscreen) {
  DomKey altEnter = dom("Enter", "Enter");
  altEnter.alt = true;
  page.at(100'000, [&] { frontEnd.keyDown(altEnter); });
  page.at(200'000, [&] { press(frontEnd, "Escape", "Escape"); });
  frontEnd.run(waitsFor("\x1B", &typed), errors, 1);
  EXPECT_EQ(page.fullscreenToggles, 1);
  EXPECT_EQ(typed, "\x1B");
}

// Silence until the audio output runs, with every wait exact on the clock; then the output drives
// the speaker and hears the notes.
TEST_F(WebFrontEndTest, TheSpeakerFollowsTheClockUntilTheAudioOutputRuns) {
  std::vector<float> samples(4096, 1.0F);
  Micros beepEnded = 0;
  const Program program = [&](Console& c) {
    c.beep();  // eight clock ticks, in silence
    beepEnded = page.now();
    frontEnd.renderAudio(samples.data(), samples.size(), 48000);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 0.0F);
    frontEnd.audioRunning(true);
    c.tone(440, 18);  // a second, heard
    c.waitSeconds(2);
  };
  bool heard = false;
  // The output asks for 10 ms of samples every 10 ms.
  for (Micros t = 500'000; t < 4'000'000; t += 10'000) {
    page.at(t, [&] {
      std::vector<float> block(480);
      frontEnd.renderAudio(block.data(), block.size(), 48000);
      for (const float s : block) {
        if (std::fabs(s) > 0.1F) heard = true;
      }
    });
  }
  frontEnd.run(program, errors, 1);
  EXPECT_NEAR(static_cast<double>(beepEnded), 8 * 54'925.0, 55'000.0);
  EXPECT_TRUE(heard);
}

// A hidden page holds the game still: a note sounding when the page is hidden lasts, once it is
// shown again, what it had left, and the wait after it too.
TEST_F(WebFrontEndTest, ANoteInAHiddenPageLastsItsWholeLengthOnceShown) {
  Micros beepEnded = 0;
  Micros waitEnded = 0;
  const Program program = [&](Console& c) {
    c.beep();  // eight clock ticks
    beepEnded = page.now();
    c.waitSeconds(1);
    waitEnded = page.now();
  };
  page.at(200'000, [&] { frontEnd.host().setHidden(true); });
  page.at(5'200'000, [&] { frontEnd.host().setHidden(false); });
  page.at(6'000'000, [&] { frontEnd.host().setHidden(true); });
  page.at(9'000'000, [&] { frontEnd.host().setHidden(false); });
  frontEnd.run(program, errors, 1);
  EXPECT_NEAR(static_cast<double>(beepEnded), 5'000'000 + 8 * 54'925.0, 55'000.0);
  EXPECT_NEAR(static_cast<double>(waitEnded - beepEnded), 3'000'000 + 1'000'000, 55'000.0);
}

// Every wake-up costs a browser tab dearly: a program polling the keyboard lends the page its
// thread a quarter of a second at a time, and its polls still last their time.
TEST_F(WebFrontEndTest, EmptyPollsLendThePageItsThreadAQuarterSecondAtATime) {
  const Program program = [](Console& c) {
    c.setTextMode();
    c.printText("WAITING");
    for (int i = 0; i < 4000; ++i) c.readKey();  // 2 s
  };
  EXPECT_EQ(frontEnd.run(program, errors, 1), ProgramEnd::finished);
  EXPECT_EQ(page.waits, std::vector<Micros>(8, WebFrontEnd::kEmptyPollBatch));
}

// A silent page asks the audio output for nothing: it stops once the speaker has been idle for a
// while, and asks again as soon as a note comes, which the output then plays.
TEST_F(WebFrontEndTest, TheAudioOutputRestsWhileTheSpeakerIsIdle) {
  Micros beepAt = 0;
  const Program program = [&](Console& c) {
    c.waitSeconds(5);
    beepAt = page.now();
    c.tone(440, 9);  // half a second
    c.waitSeconds(1);
    c.waitSeconds(4);
  };
  bool heard = false;
  page.at(0, [&] { frontEnd.audioRunning(true); });
  for (Micros t = 10'000; t < 12'000'000; t += 10'000) {
    page.at(t, [&] {
      if (page.audioFlowing.empty() || !page.audioFlowing.back().second) return;
      std::vector<float> block(480);
      frontEnd.renderAudio(block.data(), block.size(), 48000);
      for (const float s : block) {
        if (std::fabs(s) > 0.1F) heard = true;
      }
    });
  }
  frontEnd.run(program, errors, 1);
  // On when the output starts, resting 2 s later, on at once when the note comes, resting 2 s
  // after its half second.
  ASSERT_EQ(page.audioFlowing.size(), 4u);
  const std::vector<std::pair<Micros, bool>> firstThree = {
      {0, true}, {2'000'000, false}, {beepAt, true}};
  EXPECT_EQ(std::vector(page.audioFlowing.begin(), page.audioFlowing.begin() + 3), firstThree);
  EXPECT_FALSE(page.audioFlowing[3].second);
  EXPECT_NEAR(static_cast<double>(page.audioFlowing[3].first - beepAt), 2'500'000, 20'000);
  EXPECT_TRUE(heard);
}

// ---- Touch ----

// A tap on the picture is Space while the program polls for any key, and nothing during a timed
// wait, where it would be read later as the first key of what comes next.
TEST_F(WebFrontEndTest, ATapOnThePictureIsSpaceOnlyWhileTheProgramPollsForAKey) {
  const Program program = [&](Console& c) {
    c.setTextMode();
    c.waitSeconds(1);                                     // taps at 0.5 s: nothing
    for (int i = 0; i < 2000; ++i) typed += c.readKey();  // 1 s of polls: a tap at 1.5 s
    c.countDelay(2000);                                   // taps at 2.5 s: nothing
    while (c.readKey().empty()) {
    }
    typed += '|';
  };
  page.at(500'000, [&] { frontEnd.pictureTapped(); });
  page.at(1'500'000, [&] { frontEnd.pictureTapped(); });
  page.at(2'500'000, [&] { frontEnd.pictureTapped(); });
  page.at(4'000'000, [&] { press(frontEnd, "KeyX", "x"); });
  EXPECT_EQ(frontEnd.run(program, errors, 1), ProgramEnd::finished);
  EXPECT_EQ(typed, " |");
  EXPECT_EQ(page.now(), 4'000'000);  // the key after the delay was the first one waiting
}

TEST_F(WebFrontEndTest, ATapOnThePictureAfterARunStartsTheNext) {
  int runs = 0;
  const Program program = [&](Console& c) {
    ++runs;
    waitsFor("\x1B", &typed)(c);
  };
  page.at(100'000, [&] { press(frontEnd, "Escape", "Escape"); });
  page.at(300'000, [&] { frontEnd.pictureTapped(); });
  page.at(400'000, [&] { frontEnd.touchKeyTapped("Esc"); });
  EXPECT_EQ(frontEnd.run(program, errors, 2), ProgramEnd::finished);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(typed, "\x1B\x1B");  // the tap that started the second run typed nothing
  EXPECT_EQ(page.now(), 400'000);
}

// The page hears which keys the program wants as it changes: the menu's while it polls, the line's
// while a line is typed, and touch keys and the text field type into it as the window's keys do.
TEST_F(WebFrontEndTest, TheTouchKeysFollowTheCursorAndTypeLikeTheWindowsKeys) {
  std::string line;
  const Program program = [&](Console& c) {
    c.setTextMode();
    while (c.readKey().empty()) {
    }
    line = c.inputLine();
    for (int i = 0; i < 1000; ++i) c.readKey();
  };
  page.at(100'000, [&] { frontEnd.touchKeyTapped("F2"); });
  page.at(200'000, [&] { frontEnd.touchKeyTapped("4"); });
  page.at(300'000, [&] { frontEnd.textTyped("insertText", "Zo\xC3\xA9"); });
  page.at(400'000, [&] { frontEnd.textTyped("deleteContentBackward", ""); });
  page.at(500'000, [&] { frontEnd.touchKeyTapped("Keyboard"); });  // types nothing
  page.at(600'000, [&] { frontEnd.textTyped("insertLineBreak", ""); });
  EXPECT_EQ(frontEnd.run(program, errors, 1), ProgramEnd::finished);
  EXPECT_EQ(line, "4Zo");
  ASSERT_EQ(page.touchKeys.size(), 3u);
  EXPECT_EQ(page.touchKeys[0], std::make_pair(Micros{0}, TouchKeySet::menu));
  EXPECT_EQ(page.touchKeys[1].second, TouchKeySet::line);
  EXPECT_GE(page.touchKeys[1].first, 100'000);
  EXPECT_LT(page.touchKeys[1].first, 200'000);
  EXPECT_EQ(page.touchKeys[2].second, TouchKeySet::menu);
  EXPECT_GE(page.touchKeys[2].first, 600'000);
}

}  // namespace
}  // namespace zr::frontend
