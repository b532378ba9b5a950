#include "frontend/terminal/named_keys.h"

#include <array>
#include <string_view>

#include "frontend/common/pc_keyboard.h"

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

const PcKey* controlCodeKey(std::uint8_t code) {
  const auto typing = keyTyping(controlledCharacter(code));
  return typing ? typing->key : nullptr;
}

NamedKey functionKey(int index) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + index);
}

KeyPress namedKeyPress(NamedKey key, std::uint8_t shiftState) {
  const PcKey& pc = tableKey(key);
  const auto outcome = pcKeyPress({pc, modifiersOf(shiftState), false, ""});
  // The keypad's 5 with Shift would type its digit: a terminal sends the key, not the digit.
  return outcome.press.value_or(KeyPress{0, pc.scanCode, shiftState});
}

}  // namespace zr::frontend
