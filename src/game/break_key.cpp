#include "game/break_key.h"

#include <string>

namespace zr::game {

namespace {
constexpr Number kBreakTrapKey = 15;
}  // namespace

void setUpBreakKeyTrap(Game& game) {
  Console& console = game.console;
  // The definition: shift state Ctrl alone (4), then the scan code of Scroll Lock / Break (70).
  const std::string definition{static_cast<char>(shift::ctrl), static_cast<char>(scan::scrollLock)};
  console.bindKey(kBreakTrapKey, definition);
  console.onKeyTrap(kBreakTrapKey, [&console] { breakKeyHandler(console); });
  console.enableKeyTrap(kBreakTrapKey);
}

void breakKeyHandler(Console& console) {
  console.beep();
}

}  // namespace zr::game
