#pragma once
// The page's keys for a touch screen: which set the game wants now, the presses of a key tapped,
// and what the page's text field (the system keyboard's way in) types. A key tapped is pressed and
// let go on the shared PC keyboard, as the window's key is; the text field's events arrive as
// typed text in code page 437, a line break as Enter and a deletion as Backspace.

#include <string_view>
#include <vector>

#include "console/key_press.h"
#include "console/screen_state.h"
#include "frontend/common/pc_keyboard.h"

namespace zr::frontend {

enum class TouchKeySet {
  menu,  // F1, F2, S, Esc: the menu and every wait for a key
  line,  // 0-9, Enter, Backspace, Esc and Keyboard: a line being typed
};

// While the cursor is shown a line is typed; otherwise the menu's keys.
TouchKeySet touchKeySetFor(const ScreenState& shown);

// The name the page's button of the set carries, in the order the page lays them out.
const std::vector<std::string_view>& touchKeyNames(TouchKeySet set);

// The name of the key that opens the system keyboard: it types nothing itself.
inline constexpr std::string_view kSystemKeyboardKey = "Keyboard";

// The presses of the touch key of this name (a name of the PC key table), tapped: press and
// release, no repeat, no modifier. None for a name the table lacks.
std::vector<KeyPress> touchKeyPresses(PcKeyboard& keyboard, std::string_view name);

// The presses of one event of the text field: `inputType` as the browser names it ("insertText",
// "insertLineBreak", "deleteContentBackward", ...), `text` what it inserted (UTF-8). Characters
// outside code page 437 are taken as the window takes typed text (the nearest letter, or none).
std::vector<KeyPress> textFieldPresses(PcKeyboard& keyboard, std::string_view inputType,
                                       std::string_view text);

}  // namespace zr::frontend
