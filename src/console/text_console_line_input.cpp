// The line editor: inputLine and its answer field.
#include "console/text_console_line_input.h"

#include "console/console.h"

namespace zr {

namespace {

// inputLine sleeps this long at most between two looks at the key queue (a press wakes it at once).
constexpr Micros kInputWait = 1'000'000;

}  // namespace

std::string firstAnswerField(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\n')) ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t end = line.find('"', at + 1);
    return std::string(line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
  }
  const std::size_t end = line.find(',', at);
  return std::string(line.substr(at, end == std::string_view::npos ? end : end - at));
}

void Console::eraseTypedCharacter() {
  if (screen_.wrapPending) {  // the character is still under the cursor
    screen_.wrapPending = false;
    screen_.cursorRow = text_.lastRow;
    screen_.cursorColumn = text_.lastColumn;
  } else if (screen_.cursorColumn > 1) {
    --screen_.cursorColumn;
  } else if (screen_.cursorRow > 1) {
    --screen_.cursorRow;
    screen_.cursorColumn = screen_.width;
  }
  storeCharacter(screen_.cursorRow, screen_.cursorColumn, ' ');
  screenChanged();
}

std::string Console::inputLine(std::optional<std::string_view> prompt) {
  runPendingTrap();
  // The prompt and "? " are written as characters, without the fit check of a print item.
  if (prompt) {
    for (const char c : *prompt) putCharacter(static_cast<std::uint8_t>(c), true);
  }
  putCharacter('?', true);
  putCharacter(' ', false);
  if (screen_.mode == ScreenMode::text) screen_.cursorVisible = true;
  screenChanged();

  std::string line;
  startTypedLine();
  for (;;) {
    const std::optional<TakenKey> key = takeKey();
    if (!key) {
      // Trapped keys stay pending until the line is done.
      sleepUntil(now() + kInputWait);
      continue;
    }
    const KeyPress& press = key->press;
    const bool left = !key->fromText && press.character == 0 && press.scanCode == scan::left;
    if (press.character == 13) break;
    if (press.character == 8 || left) {
      if (!line.empty()) {
        line.pop_back();
        eraseTypedCharacter();
      }
    } else if (press.character == 27) {
      while (!line.empty()) {
        line.pop_back();
        eraseTypedCharacter();
      }
    } else if (line.size() < kMaxInputLine) {
      line.push_back(static_cast<char>(press.character));
      putCharacter(press.character, false);
      screenChanged();
    }
  }
  endTypedLine();
  screen_.cursorVisible = false;
  moveToNextLine();
  return firstAnswerField(line);
}

}  // namespace zr
