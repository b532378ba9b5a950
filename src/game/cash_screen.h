#pragma once
// The final cash screen of a game ended at a horse or stake question: a wall of boxes, the title
// frame and every player's money, shown in a box that rises in the frame and falls above the
// player's name.

#include <string_view>

#include "game/game_state.h"

namespace zr::game {

// Draws the screen in the 80-column text mode and returns after the wait for a key. Esc read during
// the wall of boxes (checked after each row of box tops) returns at once, leaving the wall half
// drawn.
void showCashScreen(Game& game);

// A box of 3 rows and (length of moneyText) + 3 columns with its top-left corner at row, column, in
// the current colours: the money text right after the left bar, one blank before the right bar.
void drawCashBox(Game& game, Number row, Number column, std::string_view moneyText);

}  // namespace zr::game
