#include "frontend/web/touch_keys.h"

#include "frontend/common/pc_keys.h"

namespace zr::frontend {

TouchKeySet touchKeySetFor(const ScreenState& shown) {
  return shown.cursorVisible ? TouchKeySet::line : TouchKeySet::menu;
}

const std::vector<std::string_view>& touchKeyNames(TouchKeySet set) {
  static const std::vector<std::string_view> menu = {"F1", "F2", "S", "Esc"};
  // A phone's keypad, Backspace and Enter beside the 0; then the line's Esc and the keyboard.
  static const std::vector<std::string_view> line = {
      "1", "2", "3",         "4", "5",     "6",   "7",
      "8", "9", "Backspace", "0", "Enter", "Esc", std::string_view{kSystemKeyboardKey}};
  return set == TouchKeySet::line ? line : menu;
}

std::vector<KeyPress> touchKeyPresses(PcKeyboard& keyboard, std::string_view name) {
  const PcKey* key = findPcKey(name);
  if (key == nullptr) return {};
  return keyboard.tap(*key, KeyModifiers{});
}

std::vector<KeyPress> textFieldPresses(PcKeyboard& keyboard, std::string_view inputType,
                                       std::string_view text) {
  if (inputType.starts_with("delete")) return touchKeyPresses(keyboard, "Backspace");
  if (inputType == "insertLineBreak" || inputType == "insertParagraph") {
    return touchKeyPresses(keyboard, "Enter");
  }
  if (!inputType.starts_with("insert")) return {};  // undo, formatting: nothing typed
  // Text with no key of its own, as an input method's; the line breaks in it are Enter.
  std::vector<KeyPress> presses;
  std::size_t start = 0;
  const auto typeUpTo = [&](std::size_t end) {
    for (const KeyPress& press : typedPresses(std::nullopt, text.substr(start, end - start), 0)) {
      presses.push_back(press);
    }
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n' && text[at] != '\r') continue;
    typeUpTo(at);
    start = at + 1;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') start = ++at + 1;
    for (const KeyPress& press : touchKeyPresses(keyboard, "Enter")) presses.push_back(press);
  }
  typeUpTo(text.size());
  return presses;
}

}  // namespace zr::frontend
