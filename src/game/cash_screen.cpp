/*
 * Draws the closing screen in steps: wall of boxes, title frame, one animation per player, then a
 * wait for a key. Each player's money box is drawn in the frame, blanked there and drawn again
 * lower down in the player's own column, with busy delays and optional sounds between. The frame's
 * bars, the centre box and the erasing blanks rest on the same columns, so a change to one needs
 * the others checked.
 */
#include "game/cash_screen.h"

#include <cstddef>
#include <string>

#include "game/screen_box.h"
#include "race/sound_effects.h"

namespace zr::game {

namespace {

// \xBA is the double vertical bar of code page 437. The title has 43 characters, like the frame
// rows of 41 plus two corners. A hex digit typed right after \xBA would be read as part of the
// escape.
constexpr const char* kFrameTitle = "\xBA     Z E M B O               C A S H     \xBA";

constexpr int kWallRows = 8;      // rows of boxes: a row of tops and a row of bottoms each
constexpr int kBoxesPerRow = 16;  // 16 pieces of 5 characters fill the 80 columns
constexpr const char* kEscape = "\x1B";
constexpr Number kSweepDelay = 300;  // counts of the busy delays around the erase
constexpr Number kFinalWait = 3;     // seconds before the keys are read
constexpr int kFinalPolls = 10000;

constexpr Number kCentreRow = 10;
constexpr Number kCentreRight = 40;  // the centre box starts at 40 - L and ends at column 42
constexpr Number kPlayerBoxRow = 18;
constexpr Number kNameRow = 23;

// The pieces of a box are print items of one character each.
void printPiece(Console& c, char piece) {
  c.printText(std::string_view(&piece, 1));
}

std::size_t at(int player) {
  return static_cast<std::size_t>(player);
}

Number playerColumn(int player) {
  // Columns 1, 24, 47 and 70 for players 1 to 4.
  return static_cast<Number>(1 + 23 * (player - 1));
}

// Returns false when Esc was read during the wall: the screen then stops where it stands.
bool drawWallAndFrame(Game& game) {
  Console& c = game.console;
  c.setColor(15, 0, 11);
  c.clearScreen();
  c.setColor({}, 4);

  // Five characters each, so 16 fill a row exactly and the next piece starts a new row without
  // newLine().
  const std::string boxTop = boxRow(box::kTopLeft, box::kHorizontal, 3, box::kTopRight);
  const std::string boxBottom = boxRow(box::kBottomLeft, box::kHorizontal, 3, box::kBottomRight);
  for (int row = 1; row <= kWallRows; ++row) {
    for (int k = 1; k <= kBoxesPerRow; ++k) c.printText(boxTop);
    if (c.readKey() == kEscape) return false;
    for (int k = 1; k <= kBoxesPerRow; ++k) c.printText(boxBottom);
  }

  const std::string frameTop =
      boxRow(box::kDoubleTopLeft, box::kDoubleHorizontal, 41, box::kDoubleTopRight);
  std::string frameBottom =
      boxRow(box::kDoubleBottomLeft, box::kDoubleHorizontal, 41, box::kDoubleBottomRight);
  frameBottom[2] = frameBottom[40] = box::kDoubleDownTee;  // columns 22 and 60, above the bars
  c.setColor(14, 10);
  c.locate(6, 20);
  c.printText(frameTop);
  c.newLine();
  c.locate(7, 20);
  c.printText(kFrameTitle);
  c.newLine();
  c.locate(8, 20);
  c.printText(frameBottom);
  c.newLine();

  for (int r = 9; r <= 13; ++r) {
    // Bar at 22, blanks over 23 to 59, bar at 60, in line with the tees above.
    c.locate(static_cast<Number>(r), 22);
    printPiece(c, box::kDoubleVertical);
    c.setColor({}, 0);
    c.printSpaces(37);
    c.setColor({}, 10);
    printPiece(c, box::kDoubleVertical);
    c.newLine();
  }
  return true;
}

void showPlayer(Game& game, int player) {
  Console& c = game.console;
  const GameState& s = game.state;
  c.setColor(7, 0);
  c.locate(kNameRow, playerColumn(player));
  c.printText(s.playerName[at(player)]);
  c.newLine();

  const std::string money = numberText(s.bank[at(player)]) + "$";
  const auto length = static_cast<Number>(money.size());
  // A 4-character amount starts at 36 and its 7 columns end at 42. Up to 17 characters keep clear
  // of the left bar at 22.
  const Number centreColumn = kCentreRight - length;

  c.setColor(0, 2);
  drawCashBox(game, kCentreRow, centreColumn, money);
  c.countDelay(kSweepDelay);
  if (s.soundOn == -1) race::playCashRise(game.console);

  c.setColor(7, 0);
  for (Number row = kCentreRow; row <= kCentreRow + 2; ++row) {
    c.locate(row, centreColumn);
    // Covers just the box's own length + 3 columns, so the bars of the frame stay.
    c.printSpaces(length + 3);
  }
  c.countDelay(kSweepDelay);

  c.setColor(0, 2);
  drawCashBox(game, kPlayerBoxRow, playerColumn(player), money);
  if (s.soundOn == -1) race::playCashFall(game.console);
}

}  // namespace

void drawCashBox(Game& game, Number row, Number column, std::string_view moneyText) {
  Console& c = game.console;
  // One rule per character of the text plus one for the blank: 4 characters give 5 rules between
  // the corners.
  const auto rules = static_cast<int>(moneyText.size()) + 1;
  c.locate(row, column);
  printPiece(c, box::kTopLeft);
  for (int k = 1; k <= rules; ++k) printPiece(c, box::kHorizontal);
  printPiece(c, box::kTopRight);
  c.newLine();
  c.locate(row + 1, column);
  printPiece(c, box::kVertical);
  c.printText(moneyText);
  c.printText(std::string(" ") + box::kVertical);
  c.newLine();
  c.locate(row + 2, column);
  printPiece(c, box::kBottomLeft);
  for (int k = 1; k <= rules; ++k) printPiece(c, box::kHorizontal);
  printPiece(c, box::kBottomRight);
  c.newLine();
}

void showCashScreen(Game& game) {
  Console& c = game.console;
  if (!drawWallAndFrame(game)) return;

  const auto players = static_cast<int>(toWhole(game.state.playerCount));
  for (int i = 1; i <= players; ++i) showPlayer(game, i);

  c.waitSeconds(kFinalWait);
  // Drops keys typed during the animation, which would otherwise end the screen at once.
  while (!c.readKey().empty()) {
  }
  // Without a key the screen still ends once the polls run out.
  for (int poll = 1; poll <= kFinalPolls; ++poll) {
    if (!c.readKey().empty()) return;
  }
}

}  // namespace zr::game
