// Text screen and print model: modes, colours, the cursor, printing, and the usage error report.
#include <algorithm>

#include "console/console.h"

namespace zr {

namespace {

constexpr int kTextWindowRows = 24;  // rows 1-24 scroll; row 25 never moves

// Spaces in the current attribute across the screen's width; the cells past it stay blank, as a
// screen of that width shows nothing there.
void blankTextRow(ConsoleScreen& screen, int row) {
  auto& cells = screen.cells[static_cast<std::size_t>(row - 1)];
  std::fill(cells.begin(), cells.begin() + screen.width, Cell{' ', screen.attribute});
}

// Characters into consecutive cells of one row, from `column` on, as the print model stores them.
void storeRun(ConsoleScreen& screen, int row, int column, std::string_view characters) {
  if (screen.mode == ScreenMode::graphics) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      drawGlyph(screen, row, column + static_cast<int>(i),
                static_cast<std::uint8_t>(characters[i]));
    }
    return;
  }
  Cell* const cells = &screen.cell(row, column);
  const std::uint8_t attribute = screen.attribute;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    cells[i] = Cell{static_cast<std::uint8_t>(characters[i]), attribute};
  }
}

}  // namespace

// ---- Modes and colours ----

void Console::changeTextMode(int width) {
  screen_.mode = ScreenMode::text;
  screen_.modeSet = true;
  screen_.width = width;
  for (auto& row : screen_.cells) row.fill(Cell{' ', 7});
  screen_.clearPixels();  // not shown: a text screen has none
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
    for (int row = 0; row < rows; ++row) blankTextRow(screen_, row + 1);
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
  blankTextRow(screen_, kTextWindowRows);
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
  for (std::size_t i = 0; i < length;) {
    const int room = screen_.width - screen_.cursorColumn;  // cells before the last column
    if (screen_.wrapPending || room <= 0) {
      putCharacter(static_cast<std::uint8_t>(text[i]), i + 1 < length);
      ++i;
      continue;
    }
    // The characters that land before the last column only move the cursor along the row.
    const std::size_t run = std::min(length - i, static_cast<std::size_t>(room));
    storeRun(screen_, screen_.cursorRow, screen_.cursorColumn, text.substr(i, run));
    text_.lastRow = screen_.cursorRow;
    text_.lastColumn = screen_.cursorColumn + static_cast<int>(run) - 1;
    screen_.cursorColumn += static_cast<int>(run);
    i += run;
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
