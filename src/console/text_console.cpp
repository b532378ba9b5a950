// Text screen, print model, key bindings and traps, key polling and the line editor.
#include <algorithm>

#include "console/console.h"
#include "console/pacing.h"

namespace zr {

namespace {

constexpr int kTextWindowRows = 24;  // rows 1-24 scroll; row 25 never moves

// inputLine sleeps this long at most between two looks at the key queue (a press wakes it at once).
constexpr Micros kInputWait = 1'000'000;

// The order in which pending traps are looked at: F1-F10 and the arrows, F11, F12, the trap keys.
constexpr std::array<int, 31> kTrapOrder = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 30, 31, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29};

// A whole-number argument that must lie in [low, high].
int wholeIn(Number value, int low, int high, const char* operation) {
  const std::int64_t n = toWhole(value);
  if (n < low || n > high) usageError(operation);
  return static_cast<int>(n);
}

// Ctrl+Break: Scroll Lock with Ctrl, without Shift or Alt, whatever the lock keys.
bool isCtrlBreak(const KeyPress& press) {
  return press.scanCode == scan::scrollLock && (press.shift & shift::ctrl) != 0 &&
         (press.shift & (shift::leftShift | shift::rightShift | shift::alt)) == 0;
}

}  // namespace

std::uint8_t reducedShift(std::uint8_t shiftState) {
  constexpr std::uint8_t kBoth = shift::rightShift | shift::leftShift;
  std::uint8_t reduced =
      shiftState & (kBoth | shift::ctrl | shift::alt | shift::numLock | shift::capsLock);
  if ((reduced & kBoth) != 0) reduced |= kBoth;
  return reduced;
}

int fixedTrapKeyOf(std::uint8_t scanCode) {
  if (scanCode >= scan::f1 && scanCode <= scan::f10) return scanCode - scan::f1 + 1;
  switch (scanCode) {
    case scan::up:
      return 11;
    case scan::left:
      return 12;
    case scan::right:
      return 13;
    case scan::down:
      return 14;
    case scan::f11:
      return 30;
    case scan::f12:
      return 31;
    default:
      return 0;
  }
}

int functionKeyOf(std::uint8_t scanCode) {
  const int key = fixedTrapKeyOf(scanCode);
  return (key >= 1 && key <= 10) || key == 30 || key == 31 ? key : 0;
}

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

// ---- Modes and colours ----

void Console::changeTextMode(int width) {
  screen_.mode = ScreenMode::text;
  screen_.modeSet = true;
  screen_.width = width;
  for (auto& row : screen_.cells) row.fill(Cell{' ', 7});
  screen_.pixels.fill(0);  // not shown: a text screen has none
  screen_.attribute = 7;
  screen_.border = 0;
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
  screen_.wrapPending = false;
  screen_.cursorVisible = false;
  screenChanged();
}

void Console::setTextMode() {
  runPendingTrap();
  const int width = screen_.width == 40 ? 40 : 80;
  if (screen_.modeSet && screen_.mode == ScreenMode::text && screen_.width == width) return;
  changeTextMode(width);
}

void Console::setWidth(Number columns) {
  runPendingTrap();
  const std::int64_t n = toWhole(columns);
  if (n != 40 && n != 80) usageError("setWidth");
  if (n == screen_.width) return;
  changeTextMode(static_cast<int>(n));
}

void Console::hideKeyLine() {
  runPendingTrap();
  if (!screen_.keyLineShown) return;
  screen_.keyLineShown = false;
  for (int column = 1; column <= screen_.width; ++column) storeCharacter(kRows, column, ' ');
  screenChanged();
}

void Console::setColor(OptNumber first, OptNumber second, OptNumber third) {
  runPendingTrap();
  if (screen_.mode == ScreenMode::graphics) {
    setGraphicsColor(screen_, graphics_, first, second, third);
    screenChanged();
    return;
  }
  // Check every argument before changing anything.
  const int foreground = first ? wholeIn(*first, 0, 31, "setColor") : -1;
  const int background = second ? wholeIn(*second, 0, 15, "setColor") : -1;
  const int border = third ? wholeIn(*third, 0, 15, "setColor") : -1;
  std::uint8_t attribute = screen_.attribute;
  if (foreground >= 0) {
    attribute = static_cast<std::uint8_t>((attribute & 0x70) | (foreground & 0x0F) |
                                          (foreground >= 16 ? 0x80 : 0));
  }
  if (background >= 0) {
    attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((background % 8) << 4));
  }
  screen_.attribute = attribute;
  if (border >= 0) screen_.border = border;
  screenChanged();
}

void Console::clearScreen() {
  runPendingTrap();
  if (screen_.mode == ScreenMode::graphics) {
    clearGraphics(screen_, graphics_);
  } else {
    const int rows = screen_.keyLineShown ? kTextWindowRows : kRows;
    for (int row = 0; row < rows; ++row) screen_.cells[row].fill(Cell{' ', screen_.attribute});
  }
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
  screen_.wrapPending = false;
  screenChanged();
}

void Console::locate(OptNumber row, OptNumber column) {
  runPendingTrap();
  const int newRow =
      row ? wholeIn(*row, 1, screen_.keyLineShown ? kTextWindowRows : kRows, "locate")
          : screen_.cursorRow;
  const int newColumn =
      column ? wholeIn(*column, 1, screen_.width, "locate") : screen_.cursorColumn;
  screen_.cursorRow = newRow;
  screen_.cursorColumn = newColumn;
  screen_.wrapPending = false;
  screenChanged();
}

// ---- The print model ----

void Console::storeCharacter(int row, int column, std::uint8_t character) {
  if (screen_.mode == ScreenMode::graphics) {
    drawGlyph(screen_, row, column, character);
  } else {
    screen_.cell(row, column) = Cell{character, screen_.attribute};
  }
  text_.lastRow = row;
  text_.lastColumn = column;
}

void Console::scrollTextWindow() {
  if (screen_.mode == ScreenMode::graphics) {
    scrollGraphicsText(screen_);
    return;
  }
  std::copy(screen_.cells.begin() + 1, screen_.cells.begin() + kTextWindowRows,
            screen_.cells.begin());
  screen_.cells[kTextWindowRows - 1].fill(Cell{' ', screen_.attribute});
}

void Console::putCharacter(std::uint8_t character, bool moreFollow) {
  if (screen_.wrapPending) {  // the deferred move to the next line happens now
    scrollTextWindow();
    screen_.cursorRow = kTextWindowRows;
    screen_.cursorColumn = 1;
    screen_.wrapPending = false;
  }
  storeCharacter(screen_.cursorRow, screen_.cursorColumn, character);
  if (screen_.cursorColumn < screen_.width) {
    ++screen_.cursorColumn;
  } else if (screen_.cursorRow < kTextWindowRows) {
    ++screen_.cursorRow;
    screen_.cursorColumn = 1;
  } else {  // last column of row 24 or 25
    screen_.cursorRow = kTextWindowRows;
    if (moreFollow) {
      scrollTextWindow();
      screen_.cursorColumn = 1;
    } else {
      screen_.wrapPending = true;
    }
  }
}

void Console::moveToNextLine() {
  if (screen_.wrapPending) {
    scrollTextWindow();
    screen_.wrapPending = false;
    screen_.cursorRow = kTextWindowRows;
  }
  screen_.cursorColumn = 1;
  if (screen_.cursorRow < kTextWindowRows) {
    ++screen_.cursorRow;
  } else {
    scrollTextWindow();
    screen_.cursorRow = kTextWindowRows;
  }
  screenChanged();
}

void Console::printItem(std::string_view text) {
  const std::size_t length = text.size();
  if (length == 0) return;
  // An item that does not fit in the rest of the line but fits on an empty one starts on the next.
  const auto width = static_cast<std::size_t>(screen_.width);
  if (static_cast<std::size_t>(screen_.cursorColumn) + length - 1 > width && length <= width) {
    moveToNextLine();
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    putCharacter(static_cast<std::uint8_t>(text[i]), i + 1 < text.size());
  }
  screenChanged();
}

void Console::writeSpaces(int count) {
  if (count <= 0) return;
  if (screen_.wrapPending) {
    scrollTextWindow();
    screen_.cursorRow = kTextWindowRows;
    screen_.cursorColumn = 1;
    screen_.wrapPending = false;
  }
  const int row = screen_.cursorRow;
  const int column = screen_.cursorColumn;
  const int width = screen_.width;
  // Consecutive cells from the cursor; a run past the last column goes on in the next row.
  for (int i = 0; i < count; ++i) {
    const int at = column - 1 + i;
    const int cellRow = row + at / width;
    if (cellRow > kRows || (cellRow == kRows && cellRow != row && screen_.keyLineShown)) break;
    storeCharacter(cellRow, at % width + 1, ' ');
  }
  if (column + count - 1 < width) {
    screen_.cursorColumn = column + count;
  } else if (row < kTextWindowRows) {  // the cursor goes to the start of the next row
    screen_.cursorRow = row + 1;
    screen_.cursorColumn = 1;
  } else {  // as after a character in the last column of row 24
    screen_.cursorRow = kTextWindowRows;
    screen_.cursorColumn = width;
    screen_.wrapPending = true;
  }
  screenChanged();
}

void Console::printText(std::string_view text) {
  runPendingTrap();
  printItem(text);
}

void Console::printNumber(Number value) {
  runPendingTrap();
  printItem(formatNumber(value));
}

void Console::newLine() {
  runPendingTrap();
  moveToNextLine();
}

void Console::printTab(Number column) {
  runPendingTrap();
  std::int64_t n = toWhole(column);
  if (n < 1 || n > 256) n = 1;
  const int target = static_cast<int>((n - 1) % screen_.width) + 1;
  if (target < screen_.cursorColumn) moveToNextLine();
  writeSpaces(target - screen_.cursorColumn);
}

void Console::printSpaces(Number count) {
  runPendingTrap();
  const std::int64_t n = toWhole(count);
  writeSpaces(static_cast<int>((n & 0xFF) % screen_.width));
}

// ---- Key bindings and traps ----

void Console::bindKey(Number key, std::string_view text) {
  runPendingTrap();
  const std::int64_t n = toWhole(key);
  if ((n >= 1 && n <= 10) || n == 30 || n == 31) {
    text_.functionKeyText[static_cast<std::size_t>(n)] =
        std::string(text.substr(0, TextConsoleState::kMaxFunctionKeyText));
    return;
  }
  if (n >= kFirstTrapKey && n <= kLastTrapKey) {
    if (text.size() != 2) usageError("bindKey");
    const std::lock_guard lock(text_.keyMutex);
    text_.trapKeys[static_cast<std::size_t>(n)] = TrapKeyDefinition{
        true, reducedShift(static_cast<std::uint8_t>(text[0])), static_cast<std::uint8_t>(text[1])};
    return;
  }
  usageError("bindKey");
}

void Console::onKeyTrap(Number key, std::function<void()> handler) {
  runPendingTrap();
  const int n = wholeIn(key, 1, 31, "onKeyTrap");
  text_.traps[static_cast<std::size_t>(n)].handler = std::move(handler);
}

void Console::enableKeyTrap(Number key) {
  runPendingTrap();
  const int n = wholeIn(key, 1, 31, "enableKeyTrap");
  const std::lock_guard lock(text_.keyMutex);
  text_.traps[static_cast<std::size_t>(n)].enabled = true;
}

void Console::pressKey(KeyPress press) {
  {
    const std::lock_guard lock(text_.keyMutex);
    int trapped = 0;
    const int fixed = fixedTrapKeyOf(press.scanCode);
    if (fixed != 0 && text_.traps[static_cast<std::size_t>(fixed)].enabled) {
      trapped = fixed;
    } else {
      const std::uint8_t reduced = reducedShift(press.shift);
      for (int key = kFirstTrapKey; key <= kLastTrapKey; ++key) {
        const TrapKeyDefinition& d = text_.trapKeys[static_cast<std::size_t>(key)];
        if (d.defined && d.shift == reduced && d.scanCode == press.scanCode &&
            text_.traps[static_cast<std::size_t>(key)].enabled) {
          trapped = key;
          break;
        }
      }
    }
    if (trapped != 0) {
      // Consumed; a press while the handler runs, or while one is pending, counts once.
      text_.traps[static_cast<std::size_t>(trapped)].pending = true;
      text_.trapPending.store(true, std::memory_order_release);
    } else if (isCtrlBreak(press)) {
      // The system's own break handling: the layer does not end the program on it.
    } else if (text_.keyQueue.size() < TextConsoleState::kKeyQueueCapacity) {
      text_.keyQueue.push_back(press);
    }
  }
  host_.wake();
}

void Console::runPendingTrap() {
  if (!text_.trapPending.load(std::memory_order_acquire)) return;
  KeyTrap* trap = nullptr;
  {
    const std::lock_guard lock(text_.keyMutex);
    for (const int key : kTrapOrder) {
      KeyTrap& t = text_.traps[static_cast<std::size_t>(key)];
      if (t.enabled && t.pending && !t.running && t.handler) {
        trap = &t;
        break;
      }
    }
    if (trap == nullptr) {
      // Nothing can run now; keep the flag only while a press still waits for its handler.
      const bool any = std::any_of(text_.traps.begin(), text_.traps.end(),
                                   [](const KeyTrap& t) { return t.pending && t.enabled; });
      text_.trapPending.store(any, std::memory_order_release);
      return;
    }
    trap->pending = false;
    trap->running = true;  // switched off while it runs: its presses are only remembered
  }
  struct SwitchOnAgain {
    Console& console;
    KeyTrap& trap;
    ~SwitchOnAgain() {
      const std::lock_guard lock(console.text_.keyMutex);
      trap.running = false;
      if (trap.pending) console.text_.trapPending.store(true, std::memory_order_release);
    }
  } switchOnAgain{*this, *trap};
  const std::function<void()> handler = trap->handler;  // the handler may rebind its own key
  ++text_.handlersRun;
  handler();
}

// ---- Key polling and line input ----

bool Console::keyWaiting() {
  const std::lock_guard lock(text_.keyMutex);
  return !text_.expansion.empty() || !text_.keyQueue.empty();
}

std::optional<TakenKey> Console::takeKey() {
  const std::lock_guard lock(text_.keyMutex);
  if (!text_.expansion.empty()) {
    const auto character = static_cast<std::uint8_t>(text_.expansion.front());
    text_.expansion.erase(0, 1);
    return TakenKey{KeyPress{character, 0, 0}, true};
  }
  if (text_.keyQueue.empty()) return std::nullopt;
  const KeyPress press = text_.keyQueue.front();
  text_.keyQueue.pop_front();
  const int key = functionKeyOf(press.scanCode);
  if (key != 0 && !text_.functionKeyText[static_cast<std::size_t>(key)].empty()) {
    const std::string& bound = text_.functionKeyText[static_cast<std::size_t>(key)];
    text_.expansion = bound.substr(1);
    return TakenKey{KeyPress{static_cast<std::uint8_t>(bound.front()), 0, 0}, true};
  }
  return TakenKey{press, false};
}

std::string Console::readKey() {
  runPendingTrap();
  const std::optional<TakenKey> key = takeKey();
  if (!key) {
    // Nothing typed: a short pause so that polling loops sleep instead of spinning, paid in
    // batches.
    const Micros now = host_.now();
    text_.emptyPollsPaidUntil = std::max(text_.emptyPollsPaidUntil, now) + pacing::kEmptyPollPause;
    if (text_.emptyPollsPaidUntil - now >= pacing::kEmptyPollBatch) {
      sleepUntil(text_.emptyPollsPaidUntil);
      // Woken early by a key: what was not slept is forgiven, so the key is read without delay.
      text_.emptyPollsPaidUntil = std::min(text_.emptyPollsPaidUntil, host_.now());
    }
    return {};
  }
  if (!key->fromText && key->press.character == 0) {
    return std::string{'\0', static_cast<char>(key->press.scanCode)};
  }
  return std::string(1, static_cast<char>(key->press.character));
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
  for (;;) {
    const std::optional<TakenKey> key = takeKey();
    if (!key) {
      // Trapped keys stay pending until the line is done.
      sleepUntil(host_.now() + kInputWait);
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
    } else if (line.size() < TextConsoleState::kMaxLine) {
      line.push_back(static_cast<char>(press.character));
      putCharacter(press.character, false);
      screenChanged();
    }
  }
  screen_.cursorVisible = false;
  moveToNextLine();
  return firstAnswerField(line);
}

// ---- Usage errors ----

void Console::reportUsageError(const UsageError& error) {
  const std::string message = error.message();
  if (screen_.cursorColumn != 1 || screen_.wrapPending) moveToNextLine();
  screen_.attribute = 7;
  for (std::size_t i = 0; i < message.size(); ++i) {
    putCharacter(static_cast<std::uint8_t>(message[i]), i + 1 < message.size());
  }
  screen_.cursorVisible = false;
  screenChanged_ = false;
  host_.present(screen_);
}

}  // namespace zr
