#pragma once
// The PC keyboard every front end plays its keys on. A front end says which key of the PC key table
// went down or up, with the modifiers held, whether it is a repeat and the text the layout typed
// with it; the keyboard gives the PC's presses for it (character in code page 437, set-1 scan code,
// shift state) and the front end's own commands. The rules, in the order they are tried: Ctrl with
// Pause or Scroll Lock is Break; modifier and lock keys give nothing; Alt+Enter switches full
// screen; Alt with keypad digits composes a code, given when Alt is let go; the keys that type no
// text of the layout have fixed characters; Alt with a character key gives no character; Ctrl with
// a letter or a few punctuation keys gives a control code; any other key types the layout's text.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key_press.h"
#include "frontend/common/pc_keys.h"

namespace zr::frontend {

// The modifiers held with a key, as the front end knows them.
struct KeyModifiers {
  bool leftShift = false;
  bool rightShift = false;
  bool ctrl = false;
  bool alt = false;    // either Alt
  bool altGr = false;  // the layout's AltGr: part of how a character is typed, not the PC's Alt
  bool numLock = false;
  bool capsLock = false;

  bool shift() const { return leftShift || rightShift; }
};

// The PC's shift state byte (shift:: bits) of these modifiers.
std::uint8_t shiftStateOf(const KeyModifiers& modifiers);
// The modifiers of a shift state byte (no AltGr).
KeyModifiers modifiersOf(std::uint8_t shiftState);

// Ctrl, Shift, Alt and the lock keys (Pause too: alone it is none of the PC's typing keys).
bool isModifierOrLock(const PcKey& key);

// A key going down.
struct PcKeyDown {
  const PcKey& key;
  KeyModifiers modifiers;
  bool repeat = false;
  // The text the layout types with the key (UTF-8; empty: none, as for a dead key), or none while
  // the front end learns it only after the key down.
  std::optional<std::string_view> text;
  // The character the layout puts on the key (without Shift where the front end can tell); its
  // letters are what Ctrl turns into control codes.
  char32_t layoutCharacter = 0;
};

// What one key down gives, the composition and the commands aside.
struct PcKeyOutcome {
  std::optional<KeyPress> press;
  // The key types the layout's text and none was given: `press` is its press, the character to
  // come from the text (typedPresses).
  bool awaitsText = false;
};

// The press a key gives by itself: its fixed character, Alt or Ctrl with it, or its typed text.
PcKeyOutcome pcKeyPress(const PcKeyDown& down);

// The presses of text that came after the key that awaited it (`awaiting`, or none for text without
// a key of its own: an input method's, a dead key's result): the key's press takes the first
// character, the others come with no key and `shiftState` (Alt left out: it typed none of them).
std::vector<KeyPress> typedPresses(std::optional<KeyPress> awaiting, std::string_view utf8,
                                   std::uint8_t shiftState);

class PcKeyboard {
 public:
  enum class Command { none, toggleFullscreen };

  struct Result {
    std::optional<KeyPress> press;
    Command command = Command::none;
    // Break, Alt+Enter or a digit of an Alt composition: the game's key whatever else is held.
    bool always = false;
    // The key down gave its own press (or, Ctrl with it, none): text that follows it is not typed.
    bool tookItsText = false;
    bool awaitsText = false;  // as in PcKeyOutcome
  };

  Result keyDown(const PcKeyDown& down);
  // Alt let go after keypad digits gives the code they composed.
  std::optional<KeyPress> keyUp(const PcKey& key, const KeyModifiers& modifiers);
  // A key that is not on the PC went down: it ends a composition.
  void otherKeyDown();
  // The keyboard was lost: forget a half-composed code.
  void reset();

  // A key pressed and let go by itself, as a touch key is: it types the table's character.
  std::vector<KeyPress> tap(const PcKey& key, const KeyModifiers& modifiers);

 private:
  bool composing_ = false;  // Alt held and keypad digits typed
  int composed_ = 0;
};

// The presses of a text typed as keys of a US layout, as a paste is: ASCII characters with the key
// and Shift that type them, line ends as Enter, tabs as Tab, other characters (letters folded to
// code page 437's nearest) with no key of their own.
std::vector<KeyPress> usLayoutPresses(std::string_view utf8);

}  // namespace zr::frontend
