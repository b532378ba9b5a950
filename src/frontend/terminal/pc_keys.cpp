#include "frontend/terminal/pc_keys.h"

#include <array>
#include <string_view>

#include "frontend/common/pc_keys.h"

namespace zr::frontend {

namespace {

// The table's name of each named key, in the enum's order.
constexpr std::array<std::string_view, 27> kNamedKeyNames = {
    "Esc", "Enter",   "Backspace", "Tab",    "Up",     "Down",     "Left", "Right", "Home",
    "End", "Page Up", "Page Down", "Insert", "Delete", "Keypad 5", "F1",   "F2",    "F3",
    "F4",  "F5",      "F6",        "F7",     "F8",     "F9",       "F10",  "F11",   "F12",
};
static_assert(kNamedKeyNames.size() == static_cast<std::size_t>(NamedKey::f12) + 1);

constexpr const PcKey& tableKey(NamedKey key) {
  return pcKey(kNamedKeyNames[static_cast<std::size_t>(key)]);
}

// Every named key is in the table.
static_assert([] {
  for (const std::string_view name : kNamedKeyNames) {
    if (pcKeyIndex(name) == kNoPcKey) return false;
  }
  return true;
}());

// The key whose character Ctrl turns into a control code: the letters for 1-26, and the keys the
// PC gives the codes around them.
constexpr std::uint8_t controlledCharacter(std::uint8_t code) {
  if (code >= 1 && code <= 26) return static_cast<std::uint8_t>('a' + code - 1);
  switch (code) {
    case 0:
      return '2';
    case 27:
      return '[';
    case 28:
      return '\\';
    case 29:
      return ']';
    case 30:
      return '6';
    case 31:
      return '-';
    default:
      return 0;
  }
}

}  // namespace

std::optional<UsKey> usKeyFor(std::uint8_t character) {
  if (character < 32 || character > 126) return std::nullopt;
  const auto typing = keyTyping(character);
  if (!typing) return std::nullopt;
  return UsKey{typing->key->scanCode, typing->shift};
}

std::uint8_t controlCodeScan(std::uint8_t code) {
  const auto key = usKeyFor(controlledCharacter(code));
  return key ? key->scanCode : 0;
}

NamedKey functionKey(int index) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + index);
}

KeyPress namedKeyPress(NamedKey key, std::uint8_t shiftState) {
  const bool alt = (shiftState & shift::alt) != 0;
  const bool ctrl = (shiftState & shift::ctrl) != 0;
  const PcKey& pc = tableKey(key);
  KeyPress press = pressOf(pc, shiftState);
  switch (key) {
    case NamedKey::escape:
      break;
    case NamedKey::enter:
      if (ctrl) press.character = 10;
      break;
    case NamedKey::backspace:
      if (ctrl) press.character = 127;
      break;
    case NamedKey::tab:
      if (ctrl) press.character = 0;
      break;
    default:
      press.character = 0;  // the keypad's 5 types no digit while it moves the cursor
      break;
  }
  if (alt) press.character = 0;
  return press;
}

}  // namespace zr::frontend
