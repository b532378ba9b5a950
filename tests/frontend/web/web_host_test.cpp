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

}  // namespace
}  // namespace zr::frontend
