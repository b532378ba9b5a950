#include "game/instructions.h"

namespace zr::game {

namespace {

// Each paragraph is written from column 1 of a fresh row and wraps at 80 columns; its runs of
// blanks are sized so that every continuation row starts with five blanks. "\xA0" is the a with an
// acute accent.
constexpr const char* kTitle = "Z E M B O    R A C E  -  I S T R U Z I O N I";
constexpr const char* kWelcome = "Benvenuti alla corsa   dei  cavalli  che vi far\xA0   tremare";
constexpr const char* kWelcomeEnd = "     fino all'ultimo !";
constexpr const char* kParagraph1 =
    "           A questa divertente simulazione possono partecipare da  1 a 4             "
    "giocatori.Inizialmente il capitale a vostra disposizione sar\xA0 di                "
    "500 $.Cercate di investirli bene !";
constexpr const char* kParagraph2 =
    "           All'inizio vorrei sapere quanti giocatori intendono parteci-              "
    "pare e,successivamente,su che cavallo intendono puntare e quanto                "
    "rischiano su di lui.";
constexpr const char* kParagraph3 =
    "           Rispondete al mio quiz e poi..... armatevi di binocolo e                  "
    "seguite la corsa  !!!";
constexpr const char* kStopNote =
    "        N.B.: Per interrompere il gioco premi '0' in un input numerico.";
constexpr const char* kPrompt = "Premi un tasto per continuare.";

}  // namespace

void showInstructions(Game& game) {
  Console& c = game.console;
  c.clearScreen();
  c.locate(4, 17);
  c.printText(kTitle);
  c.newLine();
  c.setColor(10);
  c.locate(8, 13);
  c.printText(kWelcome);
  c.newLine();
  c.printText(kWelcomeEnd);
  c.newLine();
  c.printText(kParagraph1);
  c.newLine();
  c.printText(kParagraph2);
  c.newLine();
  c.printText(kParagraph3);
  c.newLine();
  c.setColor(14);
  c.locate(20, 1);
  c.printText(kStopNote);
  c.newLine();
  c.locate(23, 27);
  c.setColor(14, 2);
  c.printText(kPrompt);
  c.newLine();
  do {
    game.state.answer = c.readKey();
  } while (game.state.answer.empty());
}

}  // namespace zr::game
