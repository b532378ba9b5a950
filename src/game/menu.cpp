#include "game/menu.h"

#include <array>
#include <string_view>

#include "game/instructions.h"

namespace zr::game {

namespace {

// "ZEMBO RACE" five rows high in full blocks (character 219). The letters stand in columns 4-9,
// 12-17, 20-25, 28-33, 36-40 and 50-55, 58-63, 66-70, 73-77; every row starts with three blanks and
// ends with its last block. Here '#' marks a block.
constexpr std::array<std::string_view, 5> kBanner = {
    "   ######  ######  #    #  #####    ###          #####    ####    ####  #####",
    "      ##   ##      ##  ##  ##  ##  ## ##         ##  ##  ##  ##  ##     ##",
    "     ##    #####   # ## #  #####   ## ##         #####   ######  ##     ####",
    "    ##     ##      #    #  ##  ##  ## ##         ## ##   ##  ##  ##     ##",
    "   ######  ######  #    #  #####    ###          ##  ##  ##  ##   ####  #####",
};

constexpr std::string_view kCreditTop = "Corse e scommesse per 1-4 giocatori";
constexpr std::string_view kCreditBottom =
    "Un gioco di cavalli, monete e fortuna: buon divertimento!";

constexpr char kBlock = static_cast<char>(219);
constexpr std::string_view kKeyF1 = "\x1A";  // what F1 (and Ctrl+Z) delivers
constexpr std::string_view kKeyF2 = "\xAF";  // what F2 (and Alt+175) delivers
constexpr std::string_view kKeyEsc = "\x1B";

void drawMenu(Game& game) {
  Console& c = game.console;
  const std::string& mark = game.state.menuMark;
  c.setColor({}, 9);
  c.clearScreen();
  c.setColor(26, 4);
  c.locate(5, 25);
  c.printText(" $ ");
  c.printText(mark);
  c.printText(" $  Z E M B O   R A C E  $ ");
  c.printText(mark);
  c.printText(" $ ");
  c.newLine();
  c.setColor(10, 4);
  c.locate(10, 15);
  c.printText("Premi:");
  c.newLine();

  struct Entry {
    Number row;
    Number column;
    std::string_view key;
    std::string_view description;
  };
  constexpr std::array<Entry, 4> kEntries = {{
      {14, 8, "F1", "   > per le istruzioni."},
      {16, 8, "F2", "   > per giocare."},
      {18, 7, "Esc", "   > per uscire."},
      {22, 7, "S", "   > (dis)abilita il suono."},
  }};
  for (const Entry& e : kEntries) {
    c.setColor(10, 14);
    c.locate(e.row, e.column);
    c.printText(e.key);
    c.setColor(10, 4);
    c.printText(e.description);
    c.newLine();
  }
}

void drawSoundStatus(Game& game) {
  Console& c = game.console;
  c.setColor(10, 14);
  c.locate(23, 7);
  c.printText("Suono");
  c.setColor(10, 4);
  c.printText(game.state.soundOn == -1 ? "   > attivo.   " : "   > disattivo.");
  c.newLine();
}

}  // namespace

void showTitleScreen(Game& game) {
  Console& c = game.console;
  c.setTextMode();
  c.setWidth(80);
  c.hideKeyLine();
  c.setColor(9, 6, 10);
  c.clearScreen();
  c.locate(5, 1);
  for (const std::string_view pattern : kBanner) {
    std::string row(pattern);
    for (char& ch : row) {
      if (ch == '#') ch = kBlock;
    }
    c.printText(row);
    c.newLine();
  }
  c.locate(11, 35);
  c.setColor(5, 2);
  c.printText(kCreditTop);
  c.newLine();
  c.locate(20, 23);
  c.setColor(11, 10);
  c.printText(kCreditBottom);
  c.newLine();
  c.locate(23, 27);
  c.setColor(14, 2);
  c.printText("Premi un tasto per iniziare.");
  c.newLine();
  // Every poll draws one random number, the last one included: the races depend on how long this
  // lasts.
  for (;;) {
    game.state.answer = c.readKey();
    (void)c.random();
    if (!game.state.answer.empty()) return;
  }
}

MenuChoice runMainMenu(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  drawMenu(game);
  for (;;) {
    s.answer = c.readKey();
    drawSoundStatus(game);
    if (s.answer == "S" || s.answer == "s") s.soundOn = bitwiseNot(s.soundOn);
    if (s.answer == kKeyEsc) return MenuChoice::endProgram;
    if (s.answer == kKeyF1) {
      c.setColor(11);
      showInstructions(game);
      drawMenu(
          game);  // and back to the key loop: the key that left the instructions does nothing here
      continue;
    }
    if (s.answer == kKeyF2) return MenuChoice::play;
  }
}

}  // namespace zr::game
