#include "race/horse_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "support/race_pictures.h"

namespace zr::race {
namespace {

using testing::figureWindow;
using testing::kFigureLeft;
using testing::kFigureWidth;
using testing::kFrameAPicture;
using testing::kFrameBPicture;
using testing::Pixels;
using testing::pixelWindow;

constexpr Number kOffScreen = -100;  // a lane whose figures lie wholly left of the screen

// The game's record as start-up leaves it, on a cleared race screen, every lane off the screen
// until a test places it.
class HorseSprites : public ::testing::Test {
 protected:
  HorseSprites() {
    host.attach(console);
    game::startUp(game);
    console.setGraphicsMode();
    console.setColor(10, 0);
    console.clearScreen();
    for (int lane = 0; lane <= 4; ++lane) {
      pos(lane) = kOffScreen;
      prev(lane) = kOffScreen;
    }
  }

  Number& pos(int lane) { return game.state.horsePos[static_cast<std::size_t>(lane)]; }
  Number& prev(int lane) { return game.state.horsePrev[static_cast<std::size_t>(lane)]; }
  const ScreenState& screen() const { return console.screen(); }

  // The 14 x 8 window in which a figure drawn at (x, lane's y) lies.
  std::string figureAt(int x, int lane) const {
    return pixelWindow(screen(), x + kFigureLeft, 40 * lane, kFigureWidth, 8);
  }

  int colouredPixels() const {
    return static_cast<int>(std::count_if(screen().pixels.begin(), screen().pixels.end(),
                                          [](std::uint8_t p) { return p != 0; }));
  }

  // Every pixel in colour 1, so that what is drawn in colour 0 shows.
  void fillScreen() {
    for (int y = 0; y < kPixelHeight; ++y) console.drawLine(0, y, kPixelWidth - 1, y, 1);
  }

  frontend::HeadlessHost host;
  Console console{host};
  game::Game game{console, {}};
};

int drawnPixels(const std::vector<std::string>& picture) {
  int n = 0;
  for (const std::string& row : picture) {
    n += static_cast<int>(std::count_if(row.begin(), row.end(), [](char p) { return p != '.'; }));
  }
  return n;
}

TEST_F(HorseSprites, EveryLaneShowsTheCurrentFigureInColourTwo) {
  struct Case {
    const char* name;
    std::string frame;
    const std::vector<std::string>& picture;
  };
  const Case cases[] = {{"frameA", game.state.frameA, kFrameAPicture},
                        {"frameB", game.state.frameB, kFrameBPicture}};
  for (const Case& c : cases) {
    console.clearScreen();
    game.state.currentFrame = c.frame;
    for (int lane = 0; lane <= 4; ++lane) pos(lane) = static_cast<Number>(30 + 60 * lane);
    drawHorses(game);
    ASSERT_EQ(drawnPixels(c.picture), 33) << c.name;
    for (int lane = 0; lane <= 4; ++lane) {
      EXPECT_EQ(figureAt(30 + 60 * lane, lane), figureWindow(c.picture, '2'))
          << c.name << ", lane " << lane;
    }
    // Nothing else: not the colour-1 plot, not the always-zero lane 5 below the screen.
    EXPECT_EQ(colouredPixels(), 5 * 33) << c.name;
  }
}

TEST_F(HorseSprites, PositionsRoundToTheNearestPixelHalvesToEven) {
  struct Case {
    Number position;
    int x;
  };
  const Case cases[] = {{10.5F, 10},  {11.5F, 12},  {12.5F, 12}, {13.5F, 14},
                        {12.25F, 12}, {12.75F, 13}, {40, 40}};
  for (const Case& c : cases) {
    console.clearScreen();
    game.state.currentFrame = game.state.frameA;
    pos(2) = c.position;
    drawHorses(game);
    EXPECT_EQ(figureAt(c.x, 2), figureWindow(kFrameAPicture, '2')) << "position " << c.position;
    EXPECT_EQ(colouredPixels(), 33) << "position " << c.position;
  }
}

TEST_F(HorseSprites, FiguresNearTheFinishAreCutAtTheRightEdge) {
  struct Case {
    Number position;
    int leftmost, rightmost;  // the columns that show
  };
  // frameA spans x - 9 to x + 3: at 310 it reaches over the first finish line at 313; at 320 the
  // head (x 320 to 323) is off the screen.
  const Case cases[] = {{310, 301, 313}, {316, 307, 319}, {320, 311, 319}};
  for (const Case& c : cases) {
    console.clearScreen();
    game.state.currentFrame = game.state.frameA;
    pos(1) = c.position;
    drawHorses(game);
    const int x = static_cast<int>(c.position);
    const int shown = kPixelWidth - (x + kFigureLeft);
    const int columns = std::min(kFigureWidth, shown);
    const std::string want = figureWindow(kFrameAPicture, '2', '.', 0, columns);
    EXPECT_EQ(pixelWindow(screen(), x + kFigureLeft, 40, columns, 8), want)
        << "position " << c.position;
    int leftmost = kPixelWidth, rightmost = -1, count = 0;
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int px = 0; px < kPixelWidth; ++px) {
        if (screen().pixel(px, y) == 0) continue;
        leftmost = std::min(leftmost, px);
        rightmost = std::max(rightmost, px);
        ++count;
      }
    }
    EXPECT_EQ(leftmost, c.leftmost) << "position " << c.position;
    EXPECT_EQ(rightmost, c.rightmost) << "position " << c.position;
    EXPECT_EQ(count, std::count(want.begin(), want.end(), '2'))
        << "position " << c.position << ": nothing drawn elsewhere";
  }
}

TEST_F(HorseSprites, TheErasePassDrawsThePreviousFigureInColourZero) {
  struct Case {
    const char* name;
    std::string previousFrame;
    const std::vector<std::string>* previousPicture;  // null: nothing but the plotted points
    Number previousX;
  };
  const Case cases[] = {
      {"the figure of the step before, at horsePrev", game.state.frameB, &kFrameBPicture, 50},
      {"no figure yet (the first call after start-up)", "", nullptr, 0},
  };
  for (const Case& c : cases) {
    fillScreen();
    game.state.previousFrame = c.previousFrame;
    game.state.currentFrame = game.state.frameA;
    Pixels want;
    want.fill(1);
    for (int lane = 0; lane <= 4; ++lane) {
      prev(lane) = c.previousX;
      pos(lane) = 100;
      const int x = static_cast<int>(c.previousX);
      if (c.previousPicture != nullptr) {
        testing::paintFigure(want, *c.previousPicture, x, 40 * lane, 0);
      } else {
        testing::at(want, x, 40 * lane) = 0;
      }
    }
    for (int lane = 0; lane <= 4; ++lane)
      testing::paintFigure(want, kFrameAPicture, 100, 40 * lane, 2);
    drawHorses(game);
    EXPECT_EQ(testing::pixelDifferences(screen(), want), "") << c.name;
  }
}

TEST_F(HorseSprites, EveryHorseIsErasedBeforeAnyIsDrawn) {
  // A previous figure that reaches up into the lane above: the erase of lane 1 crosses the place
  // where lane 0's new figure stands, so that figure survives only if it is drawn afterwards.
  fillScreen();
  game.state.previousFrame = "u40";
  game.state.currentFrame = game.state.frameA;
  prev(1) = 100;
  pos(0) = 100;
  drawHorses(game);
  // Lane 0's figure whole, over the filled screen and the erased column x = 100.
  std::string want = figureWindow(kFrameAPicture, '2', '1');
  for (std::size_t row = 0; row < 8; ++row) {
    char& p = want[row * (kFigureWidth + 1) + 10];
    if (p == '1') p = '.';
  }
  EXPECT_EQ(figureAt(100, 0), want);
  std::string erased;
  for (int y = 8; y <= 40; ++y) erased += ".\n";
  EXPECT_EQ(pixelWindow(screen(), 100, 8, 1, 33), erased);  // the erase itself did take place
}

TEST_F(HorseSprites, TheSixthLaneBelowTheScreenChangesNoPixel) {
  fillScreen();
  game.state.previousFrame = game.state.frameB;
  game.state.currentFrame = game.state.frameA;
  drawHorses(game);  // lanes 0 to 4 off the screen to the left, lane 5 at (0, 200)
  Pixels want;
  want.fill(1);
  EXPECT_EQ(testing::pixelDifferences(screen(), want), "");
}

TEST_F(HorseSprites, ThePictureIsShownAndHeldForEightClockTicks) {
  game.state.currentFrame = game.state.frameA;
  pos(0) = 50;
  const std::int64_t startTick = clockTicksAt(host.timeOfDay());
  const int shownBefore = host.presentCount();
  drawHorses(game);
  EXPECT_EQ(clockTicksAt(host.timeOfDay()) - startTick, 8);  // 0.4 s on the 18.2 Hz clock
  EXPECT_EQ(host.presentCount(), shownBefore + 1);
  EXPECT_EQ(host.presented().pixels, screen().pixels);
}

}  // namespace
}  // namespace zr::race
