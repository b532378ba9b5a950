#include "race/track_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/graphics.h"
#include "console/numbers.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "support/race_pictures.h"

namespace zr::race {
namespace {

using testing::at;
using testing::figureWindow;
using testing::kFigureLeft;
using testing::kFigureWidth;
using testing::kFrameAPicture;
using testing::Pixels;
using testing::pixelWindow;

constexpr char kArrow = '\x18';

// A headless host that keeps every picture shown, with the clock tick at which it was shown.
class RecordingHost : public frontend::HeadlessHost {
 public:
  struct Shown {
    std::int64_t tick;
    ScreenState screen;
  };

  void present(const ScreenState& screen) override {
    HeadlessHost::present(screen);
    shown.push_back({clockTicksAt(timeOfDay()), screen});
  }

  using HeadlessHost::HeadlessHost;

  std::vector<Shown> shown;
};

// The character whose glyph fills a text cell (glyph pixels colour 3, the rest colour 0), or '?'.
char cellCharacter(const ScreenState& screen, int row, int column) {
  const auto matches = [&](int code) {
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool set = (kGlyphRows[code][r] & (0x80 >> c)) != 0;
        if (screen.pixel(8 * (column - 1) + c, 8 * (row - 1) + r) != (set ? 3 : 0)) return false;
      }
    }
    return true;
  };
  if (matches(' ')) return ' ';
  for (int code = 0; code < 256; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  return '?';
}

// The text of columns first to last of a row, read back from the glyphs.
std::string cellText(const ScreenState& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += cellCharacter(screen, row, column);
  return text;
}

// The cells of the start messages, row 1 columns 15 to 24.
std::string messageCells(const ScreenState& screen) {
  return pixelWindow(screen, 112, 0, 80, 8);
}

// Those cells with no text in them: the tops of the distance lines at x = 125, 157 and 189, from
// y = 1.
std::string linesTops() {
  std::string out = std::string(80, '.') + "\n";
  for (int y = 1; y < 8; ++y) {
    std::string row(80, '.');
    for (const int x : {125, 157, 189}) row[static_cast<std::size_t>(x - 112)] = '1';
    out += row + "\n";
  }
  return out;
}

// ---- The finished screen as its layout describes it, painted element by element in the order
// they are drawn: what comes later covers what lies under it. ----

void paintVertical(Pixels& p, int x, int top, int bottom, std::uint8_t colour) {
  for (int y = top; y <= bottom; ++y) at(p, x, y) = colour;
}

void paintHorizontal(Pixels& p, int y, int left, int right, std::uint8_t colour) {
  for (int x = left; x <= right && x < kPixelWidth; ++x) at(p, x, y) = colour;
}

void paintText(Pixels& p, int row, int column, std::string_view text) {
  for (const char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool set = (kGlyphRows[code][r] & (0x80 >> c)) != 0;
        at(p, 8 * (column - 1) + c, 8 * (row - 1) + r) = set ? 3 : 0;
      }
    }
    ++column;
  }
}

Pixels trackLayout() {
  Pixels p{};
  for (const int row : {3, 8, 13, 18}) {
    paintText(p, row, 1, std::string{static_cast<char>('0' + (row + 2) / 5), kArrow});
  }
  paintText(p, 23, 1, "5");
  for (int x = 29; x <= 285; x += 32) paintVertical(p, x, 1, 176, 1);
  paintVertical(p, 318, 1, 176, 3);
  paintVertical(p, 313, 1, 176, 3);
  // 100 at column 2, then every 4 columns up to 900 at column 34, each with its two blanks.
  for (int column = 2; column <= 34; column += 4) {
    paintText(p, 23, column, " " + std::to_string(100 * (column + 2) / 4) + " ");
  }
  for (const int y : {24, 64, 104, 144}) paintHorizontal(p, y, 1, 320, 1);
  paintText(p, 9, 40, "A");
  paintText(p, 10, 40, "R");
  paintText(p, 11, 40, "R");
  paintText(p, 12, 40, "I");
  paintText(p, 13, 40, "V");
  paintText(p, 14, 40, "O");
  paintText(p, 23, 2, std::string(1, kArrow));
  for (int lane = 0; lane <= 4; ++lane) testing::paintFigure(p, kFrameAPicture, 10, 40 * lane, 2);
  paintText(p, 1, 15, "          ");
  for (const int x : {125, 157, 189}) paintVertical(p, x, 1, 12, 1);
  return p;
}

// The race screen drawn for a race after start-up: the first one (no figure drawn yet, horsePrev 0)
// or a later one (the last race's figure to erase, every lane back at 10).
class TrackScreen : public ::testing::Test {
 protected:
  TrackScreen() {
    host.attach(console);
    game::startUp(game);
    host.shown.clear();
  }

  void asAfterARace() {
    for (int lane = 0; lane <= 4; ++lane) game.state.horsePrev[static_cast<std::size_t>(lane)] = 10;
    game.state.previousFrame = game.state.frameB;
    game.state.currentFrame = game.state.frameB;
  }

  const ScreenState& screen() const { return console.screen(); }

  RecordingHost host;
  Console console{host};
  game::Game game{console, {}};
};

TEST_F(TrackScreen, TheFinishedScreenIsItsLayout) {
  for (const bool laterRace : {false, true}) {
    const char* name = laterRace ? "a later race" : "the first race after start-up";
    if (laterRace) asAfterARace();
    drawRaceTrack(game);
    EXPECT_EQ(screen().mode, ScreenMode::graphics) << name;
    EXPECT_EQ(screen().width, 40) << name;
    EXPECT_EQ(screen().background, 10) << name;
    EXPECT_EQ(screen().palette, 0) << name;
    EXPECT_EQ(testing::pixelDifferences(screen(), trackLayout()), "") << name;
    EXPECT_EQ(game.state.currentFrame, game.state.frameA) << name;
  }
}

TEST_F(TrackScreen, LabelsScaleAndFinishSignReadBackFromTheirCells) {
  drawRaceTrack(game);
  struct Case {
    int row, first, last;
    std::string text;
  };
  const Case cases[] = {
      {3, 1, 2, "1\x18"},
      {8, 1, 2, "2\x18"},
      {13, 1, 2, "3\x18"},
      {18, 1, 2, "4\x18"},
      // Horse 5's arrow survives the scale's leading blank; the numbers' middle digits stand in the
      // columns of the distance lines (4, 8, ... 36).
      {23, 1, 38,
       "5\x18"
       "100 200 300 400 500 600 700 800 900 "},
      {9, 40, 40, "A"},
      {10, 40, 40, "R"},
      {11, 40, 40, "R"},
      {12, 40, 40, "I"},
      {13, 40, 40, "V"},
      {14, 40, 40, "O"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellText(screen(), c.row, c.first, c.last), c.text)
        << "row " << c.row << ", columns " << c.first << " to " << c.last;
  }
}

TEST_F(TrackScreen, TheFinishSignReplacesTheLinesInsideItsCells) {
  drawRaceTrack(game);
  // x 306 to 319 around the top of the A (x 312 to 319, y 64 to 71): the finish lines at 313 and
  // 318 and the lane line at y = 64 stop at the cell.
  const std::string want =
      ".......3....3.\n"  // y 61
      ".......3....3.\n"
      ".......3....3.\n"
      "111111..33....\n"  // y 64: the lane line up to x 311, then the A
      ".......3333...\n"
      "......33..33..\n"
      "......33..33..\n"
      "......333333..\n"
      "......33..33..\n"
      "......33..33..\n"
      "..............\n"   // y 71
      "......333333..\n";  // y 72: the first R
  EXPECT_EQ(pixelWindow(screen(), 306, 61, 14, 12), want);
}

TEST_F(TrackScreen, TheHorsesAppearThenTheCountdownRuns) {
  const std::int64_t start = clockTicksAt(host.timeOfDay());
  drawRaceTrack(game);

  // The horses 0.4 s (8 ticks) before "Pronti ...", which stays 3 s (55 ticks of the 18.2 Hz
  // clock), then "Via !!!!!!" for 1 s (19 ticks), gone when the screen is handed to the race.
  struct Picture {
    const char* name;
    std::int64_t tick;
    std::string message;  // row 1, columns 15 to 24; empty: no text, the distance lines' tops show
  };
  const Picture pictures[] = {
      {"the horses on the start line", 0, ""},
      {"Pronti", 8, "Pronti ..."},
      {"Via", 8 + 55, "Via !!!!!!"},
  };
  ASSERT_EQ(host.shown.size(), std::size(pictures));
  for (std::size_t k = 0; k < std::size(pictures); ++k) {
    const Picture& want = pictures[k];
    const ScreenState& shown = host.shown[k].screen;
    EXPECT_EQ(host.shown[k].tick - start, want.tick) << want.name;
    for (int lane = 0; lane <= 4; ++lane) {
      EXPECT_EQ(pixelWindow(shown, 10 + kFigureLeft, 40 * lane, kFigureWidth, 8),
                figureWindow(kFrameAPicture, '2'))
          << want.name << ", lane " << lane;
    }
    if (want.message.empty()) {
      EXPECT_EQ(messageCells(shown), linesTops()) << want.name;
    } else {
      EXPECT_EQ(cellText(shown, 1, 15, 24), want.message) << want.name;
    }
  }
  EXPECT_EQ(clockTicksAt(host.timeOfDay()) - start, 8 + 55 + 19);
  // The message is gone and the tops of the lines it covered are back, as before the countdown.
  EXPECT_EQ(messageCells(screen()), linesTops());
}

TEST(TrackScreenAtMidnight, TheCountdownStillLastsItsFullTime) {
  // Started 2 s before midnight: the clock falls back to 0 during "Pronti ...".
  frontend::HeadlessHost host(kMicrosPerDay - 2'000'000);
  Console console(host);
  host.attach(console);
  game::Game game{console, {}};
  game::startUp(game);
  drawRaceTrack(game);
  // 0.4 + 3 + 1 s, each wait within a tick of its time.
  constexpr Micros kTick = 65536 * Micros{1'000'000} / 1'193'180;
  EXPECT_GE(host.now(), 4'400'000 - 3 * kTick);
  EXPECT_LE(host.now(), 4'400'000 + 3 * kTick);
  EXPECT_LT(host.timeOfDay(), 3'000'000);
}

}  // namespace
}  // namespace zr::race
