#pragma once
// The title screen and the main menu.

#include "game/game_state.h"

namespace zr::game {

// Sets the 80-column text mode, shows the banner, the credits and the prompt, and waits for a key,
// drawing one random number per poll. The key is kept in state.answer and has no other effect.
void showTitleScreen(Game& game);

enum class MenuChoice { play, endProgram };

// Draws the menu and reads keys until F2 (character 175: play) or Esc (end of the program). S or s
// switches the sound; F1 (character 26) shows the instructions and then the menu again.
MenuChoice runMainMenu(Game& game);

}  // namespace zr::game
