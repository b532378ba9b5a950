#include "race/track_screen.h"

#include <cstddef>
#include <string>

#include "race/horse_sprites.h"

namespace zr::race {

namespace {

constexpr const char* kArrow = "\x18";  // the up arrow under each lane's horse
constexpr const char* kReady = "Pronti ...";
constexpr const char* kGo = "Via !!!!!!";
constexpr const char* kNoMessage = "          ";

constexpr Number kBackground = 10;  // light green grass, palette 0
constexpr Number kPalette = 0;
constexpr Number kLineColour = 1;  // distance and lane lines; the finish lines take the default 3

constexpr Number kTrackTop = 1;
constexpr Number kTrackBottom = 176;
constexpr Number kScaleRow = 23;
constexpr Number kMessageRow = 1;
constexpr Number kMessageColumn = 15;

void writeAt(Console& c, Number row, Number column, std::string_view text) {
  c.locate(row, column);
  c.printText(text);
  c.newLine();
}

void drawLanesAndScale(Console& c) {
  // Lane labels of horses 1-4: the digit (the number's text without its sign blank) and an arrow.
  Number n = 0;
  for (int row = 3; row <= 18; row += 5) {
    n = n + 1;
    writeAt(c, static_cast<Number>(row), 1, numberText(n).substr(1) + kArrow);
  }
  // Horse 5's arrow comes last: the distance scale's leading blank would wipe it.
  writeAt(c, kScaleRow, 1, "5");

  for (int x = 29; x <= 288; x += 32) {
    const auto fx = static_cast<Number>(x);
    c.drawLine(fx, kTrackTop, fx, kTrackBottom, kLineColour);
  }
  c.drawLine(318, kTrackTop, 318, kTrackBottom);
  c.drawLine(313, kTrackTop, 313, kTrackBottom);

  // 100 to 900, each number's middle digit under a distance line.
  for (int k = 1; k <= 36; k += 4) {
    c.locate(kScaleRow, static_cast<Number>(k + 1));
    c.printNumber(static_cast<Number>(25 * (k + 3)));
    c.newLine();
  }

  for (int y = 24; y <= 144; y += 40) {
    const auto fy = static_cast<Number>(y);
    c.drawLine(1, fy, 320, fy, kLineColour);
  }

  // The finish sign, read from the fixed list after the five names, written down over the lines.
  std::size_t letter = game::kFinishSignFirst;
  for (int row = 9; row <= 14; ++row)
    writeAt(c, static_cast<Number>(row), 40, game::horseNames[letter++]);

  writeAt(c, kScaleRow, 2, kArrow);
}

}  // namespace

void drawRaceTrack(game::Game& game) {
  Console& c = game.console;
  c.setGraphicsMode();
  c.setColor(kBackground, kPalette);
  c.clearScreen();
  game.state.currentFrame = game.state.frameA;
  drawLanesAndScale(c);

  drawHorses(game);

  writeAt(c, kMessageRow, kMessageColumn, kReady);
  c.waitSeconds(3);
  writeAt(c, kMessageRow, kMessageColumn, kGo);
  c.waitSeconds(1);
  writeAt(c, kMessageRow, kMessageColumn, kNoMessage);
  // The message cells lay across the tops of three distance lines.
  for (int x = 125; x <= 189; x += 32) {
    const auto fx = static_cast<Number>(x);
    c.drawLine(fx, kTrackTop, fx, 12, kLineColour);
  }
}

}  // namespace zr::race
