#pragma once
// The browser's keyboard events played on the PC keyboard (frontend/common/pc_keyboard.h), the
// same presses the window gives for the same keys: the event's `code` (the key's place on the
// keyboard) names the PC key through the shared table, its `key` gives the character the layout
// types. Also says
// which events the page keeps from the browser: only keys the game reads, never the browser's own
// shortcuts (reload, close, fullscreen, the developer tools).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key_press.h"
#include "frontend/common/pc_keyboard.h"

namespace zr::frontend {

// What a DOM KeyboardEvent carries that matters here.
struct DomKey {
  std::string_view code;  // "KeyA", "Digit1", "Numpad7", "ArrowUp", "F1", ...
  std::string_view key;   // the character typed ("a", "A", "é") or a key name ("Enter", "Dead")
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool altGraph = false;  // getModifierState("AltGraph")
  bool capsLock = false;  // getModifierState("CapsLock")
  bool numLock = false;   // getModifierState("NumLock")
  bool repeat = false;
};

class DomKeyTranslator {
 public:
  using Command = PcKeyboard::Command;

  struct Result {
    std::vector<KeyPress> presses;  // none for a key left to the browser
    bool preventDefault = false;    // the game reads this key: the browser must not act on it too
    Command command = Command::none;
  };

  Result keyDown(const DomKey& key);
  // Alt let go after keypad digits delivers the character they composed.
  Result keyUp(const DomKey& key);
  // The page lost the keyboard: forget held keys and a half-typed composition.
  void reset();

 private:
  KeyModifiers modifiers(const DomKey& key) const;

  PcKeyboard keyboard_;
  bool leftShift_ = false;  // held, as the shift keys' own events tell
  bool rightShift_ = false;
};

}  // namespace zr::frontend
