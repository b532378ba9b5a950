#pragma once
// SDL's keyboard events played on the PC keyboard (frontend/common/pc_keyboard.h): one (CP437
// character, set-1 scan code, shift state) press per key, whatever the keyboard layout. SDL tells
// a key's text only after its key down: printable characters come from SDL's text input and are
// joined to the key-down event of the same key.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/key_press.h"
#include "frontend/common/pc_keyboard.h"

namespace zr::frontend {

// The set-1 scan code of a key, by its position on the keyboard; 0 for keys the PC has no code for.
std::uint8_t pcScanCode(SDL_Scancode scancode);

// The PC shift state byte for SDL's modifier state.
std::uint8_t pcShiftState(Uint16 modifiers);

class KeyTranslator {
 public:
  // Shift+Insert pastes the clipboard's text and the middle mouse button the selection's, as
  // other programs of the desktop do; Ctrl+V stays the PC's Ctrl+V.
  enum class Command { none, toggleFullscreen, pasteClipboard, pasteSelection };

  // Feeds one event (key down, key up, text input, the middle mouse button; others are ignored).
  // Presses that are complete go to the queue that takePresses() empties.
  Command feed(const SDL_Event& event);

  // Call when SDL's event queue is empty: a key that was waiting for its text and got none (a dead
  // key, a key with no character in this layout) is dropped.
  void endOfBatch();

  // The window lost the keyboard: forget half-typed compositions.
  void reset();

  std::vector<KeyPress> takePresses();

 private:
  Command keyDown(const SDL_KeyboardEvent& key);
  void keyUp(const SDL_KeyboardEvent& key);
  void text(const char* utf8);

  PcKeyboard keyboard_;
  std::vector<KeyPress> presses_;
  std::optional<KeyPress> waiting_;  // key down of a printable key, its text not yet seen
  bool swallowText_ = false;         // the key down already gave its press; drop its text
  Uint16 modifiers_ = 0;             // as of the latest key event
};

// The presses of the text a paste command names (the clipboard's or the primary selection's),
// typed as keys of a US layout; SDL's video must be running.
std::vector<KeyPress> pastedPresses(KeyTranslator::Command paste);

}  // namespace zr::frontend
