#include "game/settlement.h"

#include <cstddef>
#include <string>

#include "game/screen_box.h"
#include "race/sound_effects.h"

namespace zr::game {

namespace {

constexpr const char* kWinnerText = "Ha vinto ";
constexpr const char* kBroke = ",sei  al  verde   !!!!!!";
constexpr const char* kSorry = "Mi dispiace per te,";
constexpr const char* kNotYourThing = "ma i cavalli non sono il tuo forte.";
constexpr const char* kGoHome = "Tornatene pure a casa.";

constexpr const char* kAllBrokeLine1 = " Questa volta vi e' andata male , eh ?! ";
constexpr const char* kAllBrokeLine2 = " Non vi posso dire di darvi all'ippica, ";
constexpr const char* kAllBrokeLine3 = " e allora:";
constexpr const char* kAllBrokePun = "DATEVI ALL'EPICA !!! ";

constexpr Number kPayoutFactor = 6;  // the stake back and five times more
constexpr Number kAnnouncementWait = 2.5F;
constexpr Number kFarewellWait = 5;
constexpr Number kAllBrokeDelay = 1900;  // counting steps before the ending screen
constexpr Number kStartPosition = 10;

std::size_t at(int player) {
  return static_cast<std::size_t>(player);
}

// A row of the all-broke ending's framed box: 40 characters, the whole width of the screen.
std::string endingRow(char left, char fill, char right) {
  return boxRow(left, fill, 38, right);
}

void writeAt(Console& c, Number row, Number column, std::string_view text) {
  c.locate(row, column);
  c.printText(text);
  c.newLine();
}

[[noreturn]] void showAllBrokeEnding(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  c.countDelay(kAllBrokeDelay);
  c.setColor(8, 2);
  c.clearScreen();
  if (s.soundOn == -1) race::playAllBrokeTune(c);  // the screen stays empty meanwhile

  const std::string edge = endingRow(box::kDoubleVertical, ' ', box::kDoubleVertical);
  writeAt(c, 5, 1, endingRow(box::kDoubleTopLeft, box::kDoubleHorizontal, box::kDoubleTopRight));
  writeAt(c, 6, 1, edge);
  writeAt(c, 7, 1, "\xBA ECCEZIONALE ! SIETE TUTTI IN ROSSO !!\xBA");
  writeAt(c, 8, 1, edge);
  writeAt(c, 9, 1,
          endingRow(box::kDoubleBottomLeft, box::kDoubleHorizontal, box::kDoubleBottomRight));

  // The first two lines fill the width: the cursor is already on the next row when each is ended,
  // so they stand on rows 13 and 15 and the third on row 17.
  c.locate(13, 1);
  c.printText(kAllBrokeLine1);
  c.newLine();
  c.printText(kAllBrokeLine2);
  c.newLine();
  c.printText(kAllBrokeLine3);
  c.setColor(30, 12);
  c.printText(kAllBrokePun);
  c.newLine();

  // Keys typed before the ending are thrown away; then one new key.
  while (!c.readKey().empty()) {
  }
  while (c.readKey().empty()) {
  }
  c.setWidth(80);
  s.skipStandings = 1;
  throw GameEnded{};
}

}  // namespace

void eliminatePlayer(Game& game, int player) {
  Console& c = game.console;
  GameState& s = game.state;
  // Written over whatever an earlier farewell of this settlement left on rows 15-18.
  c.setColor(14, 12);
  c.locate(15, 8);
  c.printText(s.playerName[at(player)]);
  c.printText(kBroke);
  c.newLine();
  writeAt(c, 16, 12, kSorry);
  writeAt(c, 17, 3, kNotYourThing);
  writeAt(c, 18, 8, kGoHome);
  if (s.soundOn == -1) race::playFarewellTones(c);  // paced by the note queue

  // The players behind move down one place; the last entry keeps its old values.
  const auto count = static_cast<int>(toWhole(s.playerCount));
  for (int j = player; j <= count - 1; ++j) {
    s.playerName[at(j)] = s.playerName[at(j + 1)];
    s.bank[at(j)] = s.bank[at(j + 1)];
  }
  c.waitSeconds(kFarewellWait);
  s.playerCount = s.playerCount - 1;
  if (s.playerCount <= 0) showAllBrokeEnding(game);
}

void settleRound(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  if (s.soundOn == -1) race::playEndOfRaceTune(c);  // the finished race stays on screen meanwhile

  c.setTextMode();  // 40 columns, as the graphics screen left them; the mode change blanks it
  c.setColor(10, 12, 2);
  c.locate(13, 12);
  c.printText(kWinnerText);
  c.setColor(30, 3);
  c.printText(horseNames[static_cast<std::size_t>(toWhole(s.winner))]);
  c.newLine();

  const auto players = static_cast<int>(toWhole(s.playerCount));
  for (int i = 1; i <= players; ++i) {
    if (s.betHorse[at(i)] == s.winner)
      s.bank[at(i)] = s.bank[at(i)] + kPayoutFactor * s.stake[at(i)];
  }
  c.waitSeconds(kAnnouncementWait);

  for (std::size_t lane = 0; lane <= 4; ++lane) {
    s.horsePos[lane] = kStartPosition;
    s.horsePrev[lane] = kStartPosition;
  }

  // Broke players leave in player order; after each one the scan starts again from player 1.
  for (bool eliminated = true; eliminated;) {
    eliminated = false;
    const auto count = static_cast<int>(toWhole(s.playerCount));
    for (int i = 1; i <= count; ++i) {
      if (s.bank[at(i)] == 0) {
        eliminatePlayer(game, i);
        eliminated = true;
        break;
      }
    }
  }
  c.setWidth(80);
}

}  // namespace zr::game
