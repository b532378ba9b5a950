/*
 * Joins the game's phases into one program. runProgram prepares the record and the console once,
 * shows the title, then alternates between the menu and playGame until the menu answers anything
 * but play. One Game record passes by reference through all the phases, so each finds there what
 * the one before left. A game is left by a GameEnded thrown from inside a phase, and endGame then
 * readies the record for the next one.
 */
#include "game/main_loop.h"

#include <string>
#include <string_view>

#include "game/betting.h"
#include "game/break_key.h"
#include "game/cash_screen.h"
#include "game/menu.h"
#include "game/race_simulation.h"
#include "game/registration.h"
#include "game/settlement.h"
#include "race/horse_figures.h"
#include "race/track_screen.h"

namespace zr::game {

namespace {

void resetBanks(GameState& s) {
  for (int i = 1; i <= 4; ++i) s.bank[static_cast<std::size_t>(i)] = 500;
}

void clearNames(GameState& s) {
  for (std::string& name : s.playerName) name.clear();
}

// One game: registration, then rounds until an answer of 0 or the last player's elimination ends
// it (GameEnded).
void playGame(Game& game) {
  registerPlayers(game);
  for (;;) {
    runBettingRound(game);
    race::drawRaceTrack(game);
    runRace(game);
    settleRound(game);
  }
}

}  // namespace

void startUp(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  s.frameA = race::kGallopFigureA;
  s.frameB = race::kGallopFigureB;
  s.soundOn = -1;
  s.menuMark = std::string(1, static_cast<char>(19));
  // Characters 26 and 175 are what runMainMenu compares keys with, so these two bindings and its
  // kKeyF1 and kKeyF2 must change together.
  c.bindKey(1, std::string(1, static_cast<char>(26)));
  c.bindKey(2, std::string(1, static_cast<char>(175)));
  c.bindKey(6, "GOTO 22222");
  setUpBreakKeyTrap(game);
  // The seconds since midnight plus the seconds of the current minute.
  const Number seconds = c.clockSeconds();
  const std::string time = c.clockText();
  // At 10:20:30 this is 37230 + 30 = 37260; the last two characters of the clock text are the
  // seconds.
  const Number seed = seconds + parseNumber(std::string_view(time).substr(time.size() - 2));
  c.seedRandom(seed);
  clearNames(s);
  for (int lane = 0; lane <= 4; ++lane) s.horsePos[static_cast<std::size_t>(lane)] = 10;
  resetBanks(s);
}

void endGame(Game& game) {
  GameState& s = game.state;
  if (s.skipStandings == 1) {
    s.skipStandings = 0;
  } else {
    showCashScreen(game);
  }
  clearNames(s);
  // Registration clears the names again but leaves the banks alone, so without this the next game
  // would start with the old balances.
  resetBanks(s);
}

void runProgram(Game& game, const GameEvents& events) {
  startUp(game);
  showTitleScreen(game);
  while (runMainMenu(game) == MenuChoice::play) {
    if (events.gameStarted) events.gameStarted();
    try {
      playGame(game);
    } catch (const GameEnded&) {
      if (events.gameEnded) events.gameEnded();
      endGame(game);  // the phase that asked is abandoned; the menu is drawn afresh
    }
  }
}

void runProgram(Console& console, const GameEvents& events) {
  Game game{console, {}};
  runProgram(game, events);
}

}  // namespace zr::game
