#include "frontend/web/web_host.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/scripted_page.h"

namespace zr::frontend {
namespace {

using testing::ScriptedPage;

ScreenState textScreen(std::uint8_t attribute = 0x1E) {
  ScreenState s;
  for (auto& row : s.cells) {
    for (Cell& cell : row) cell = Cell{'A', attribute};
  }
  return s;
}

struct WebHostTest : ::testing::Test {
  ScriptedPage page;
  WebHost host{page};
};

TEST_F(WebHostTest, ASleepDrawsTheScreenOnceAndWaitsUntilTheDeadlineInOneWait) {
  host.present(textScreen());
  host.sleepUntil(100'000);
  EXPECT_EQ(page.waits, std::vector<Micros>{100'000});
  ASSERT_EQ(page.bands.size(), 1u);
  EXPECT_EQ(page.bands[0].count, 600);  // the first picture: all of it
  EXPECT_EQ(page.now(), 100'000);

  // The same screen again: nothing to draw.
  host.present(textScreen());
  host.sleepUntil(200'000);
  EXPECT_EQ(page.bands.size(), 1u);
}

TEST_F(WebHostTest, AKeyPressEndsTheSleepAtOnce) {
  page.at(30'000, [&] { host.wake(); });
  host.sleepUntil(1'000'000);
  EXPECT_EQ(page.now(), 30'000);

  // A wake that came between two sleeps ends the next one without a wait, as on a real clock.
  host.sleepUntil(40'000);
  page.at(45'000, [&] { host.wake(); });
  host.sleepUntil(50'000);
  EXPECT_EQ(page.now(), 45'000);
  host.wake();
  const auto waits = page.waits.size();
  host.sleepUntil(5'000'000);
  EXPECT_EQ(page.waits.size(), waits);
  EXPECT_EQ(page.now(), 45'000);
}

TEST_F(WebHostTest, WaitsAreNeverShorterThanAMillisecond) {
  host.sleepUntil(300);  // 0.3 ms away
  host.sleepUntil(page.now() + 1'500);
  for (const Micros wait : page.waits) EXPECT_GE(wait, 1'000);
  // A deadline already passed costs no wait at all.
  const auto waits = page.waits.size();
  host.sleepUntil(page.now() - 10);
  EXPECT_EQ(page.waits.size(), waits);
}

TEST_F(WebHostTest, BlinkingCellsAreRedrawnAtEachTurnWhileTheGameWaits) {
  ScreenState screen = textScreen();
  screen.cell(5, 10).attribute |= kBlinkBit;
  host.present(screen);
  host.sleepUntil(1'100'000);
  // Turns every 267 ms: at 267, 534, 801 and 1068 ms, each redrawing only the blinking row.
  ASSERT_EQ(page.drawnAt.size(), 5u);
  for (std::size_t i = 1; i < page.drawnAt.size(); ++i) {
    EXPECT_EQ(page.drawnAt[i], static_cast<Micros>(i) * kBlinkHalfPeriod / 1000 * 1000 + 1000)
        << "turn " << i;
    EXPECT_LT(page.bands[i].count, 60) << "turn " << i;
  }
  EXPECT_EQ(page.now(), 1'100'000);
}

TEST_F(WebHostTest, TheCursorTurnsOnlyWhileALineIsTyped) {
  ScreenState screen = textScreen();
  host.present(screen);
  host.sleepUntil(1'000'000);
  EXPECT_EQ(page.drawnAt.size(), 1u);  // nothing turns: one picture, one wait
  EXPECT_EQ(page.waits.size(), 1u);

  screen.cursorVisible = true;
  host.present(screen);
  host.sleepUntil(2'000'000);
  // 1 s of a cursor turning every 133.5 ms: 7 or 8 more pictures.
  EXPECT_GE(page.drawnAt.size(), 8u);
  EXPECT_LE(page.drawnAt.size(), 9u);
}

TEST_F(WebHostTest, AResizeDrawsEverythingAgainAtTheNewSizeAndTheSleepGoesOn) {
  host.present(textScreen());
  page.at(50'000, [&] {
    page.size = {1024, 300};
    host.redrawAll();
  });
  host.sleepUntil(200'000);
  ASSERT_EQ(page.bands.size(), 2u);
  EXPECT_EQ(page.bands[1].first, 0);
  EXPECT_EQ(page.bands[1].count, 300);
  EXPECT_EQ(page.canvasWidth, 1024);
  EXPECT_EQ(page.drawnAt[1], 50'000);
  EXPECT_EQ(page.now(), 200'000);
}

TEST_F(WebHostTest, NoPictureWhileTheCanvasHasNoSize) {
  page.size = {0, 0};
  host.present(textScreen());
  host.sleepUntil(10'000);
  EXPECT_TRUE(page.bands.empty());
}

TEST_F(WebHostTest, BetweenRunsTheLastScreenStandsStillUntilAKeyOrClick) {
  ScreenState screen = textScreen();
  screen.cell(5, 10).attribute |= kBlinkBit;
  host.present(screen);
  page.at(5'000'000, [&] { host.wake(); });
  host.waitForWake();
  EXPECT_EQ(page.now(), 5'000'000);
  EXPECT_EQ(page.waits, std::vector<Micros>{60'000'000});  // no blink turns: one wait
  EXPECT_EQ(page.bands.size(), 1u);
}

TEST_F(WebHostTest, AHiddenPageHoldsTheSleepStillAndItGoesOnForWhatWasLeftOnceShown) {
  ScreenState screen = textScreen();
  screen.cell(5, 10).attribute |= kBlinkBit;
  host.present(screen);
  Micros nowWhileHidden = -1;
  page.at(300'000, [&] { host.setHidden(true); });
  page.at(5'000'000, [&] { nowWhileHidden = host.now(); });
  page.at(10'300'000, [&] { host.setHidden(false); });
  host.sleepUntil(1'000'000);
  EXPECT_EQ(nowWhileHidden, 300'000);
  // 0.7 s were left when the page was hidden: the sleep ends 0.7 s after it is shown.
  EXPECT_EQ(page.now(), 11'000'000);
  EXPECT_EQ(host.now(), 1'000'000);
  // Hidden, nothing turns or is drawn: one long wait, ended by the page being shown.
  for (const Micros drawn : page.drawnAt) {
    EXPECT_TRUE(drawn <= 300'000 || drawn >= 10'300'000) << drawn;
  }
  EXPECT_EQ(std::count(page.waits.begin(), page.waits.end(), Micros{60'000'000}), 1);

  // A later sleep runs on the clock that lost the hidden time: it lasts what it says.
  host.sleepUntil(host.now() + 500'000);
  EXPECT_EQ(page.now(), 11'500'000);
  EXPECT_EQ(host.now(), 1'500'000);
}

TEST_F(WebHostTest, TheTimeOfDayLagsByTheTimeThePageWasHidden) {
  const Micros start = host.timeOfDay();
  EXPECT_EQ(start, ScriptedPage::kNoon);
  page.at(1'000'000, [&] { host.setHidden(true); });
  page.at(4'000'000, [&] {
    EXPECT_EQ(host.timeOfDay(), start + 1'000'000);  // stands still while hidden
    host.setHidden(true);                            // told twice: still the one hidden time
  });
  page.at(8'000'000, [&] { host.setHidden(false); });
  host.sleepUntil(2'000'000);
  EXPECT_EQ(page.now(), 9'000'000);
  EXPECT_EQ(host.timeOfDay(), start + 2'000'000);  // 7 s behind the page's
  host.setHidden(false);                           // shown twice: nothing more is taken off
  EXPECT_EQ(host.now(), 2'000'000);
}

TEST_F(WebHostTest, TheTimeOfDayLaggingPastMidnightIsTheDayBefore) {
  page.limit = kMicrosPerDay;
  page.at(1'000'000, [&] { host.setHidden(true); });
  page.at(Micros{13} * 3600 * 1'000'000, [&] { host.setHidden(false); });
  host.sleepUntil(2'000'000);
  // Hidden from 12:00:01 to 01:00:00 of the next day: the page's clock has gone past midnight,
  // the game's stands at 12:00:02 of the day before.
  EXPECT_EQ(page.timeOfDay(), Micros{3600} * 1'000'000 + 1'000'000);
  EXPECT_EQ(host.timeOfDay(), ScriptedPage::kNoon + 2'000'000);
}

}  // namespace
}  // namespace zr::frontend
