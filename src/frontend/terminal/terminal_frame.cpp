/*
 * Lays out one terminal frame as a grid of cells. renderTerminalFrame clears what the last frame
 * left, fills the grid with the surround and draws the text or graphics screen centred on it; a
 * terminal that is too small gets a wrapped message instead. The caller may pass the same frame
 * again, since its size, cells, cursor and blink flag are all set anew.
 */
#include "frontend/terminal/terminal_frame.h"

#include <algorithm>
#include <string>

#include "console/cp437.h"
#include "frontend/common/cga_look.h"
#include "frontend/terminal/double_width_text.h"
#include "frontend/terminal/graphics_cells.h"

namespace zr::frontend::terminal {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kTextColumns = 80;        // terminal columns of a text screen of either width
constexpr TerminalCell kMessageCell{};  // light grey on black

Rgb cgaRgb(int colour) {
  return kCgaColours[static_cast<std::size_t>(colour & 15)];
}

// Where content of the given size goes: centred, rounding towards the top-left.
TerminalPosition centred(TerminalSize outer, int columns, int rows) {
  return {(outer.rows - rows) / 2, (outer.columns - columns) / 2};
}

// Draws 80 terminal columns whatever the screen's width; a 40-column character takes two. Rows
// that do not fit are cut from the bottom, but columns are not clipped, so the frame must be at
// least 80 wide.
void drawText(const ScreenView& screen, TerminalFrame& frame) {
  const int shownRows = std::min(frame.size.rows, kRows);
  const int across = screen.width == 40 ? 2 : 1;
  const int columns = kTextColumns / across;
  const TerminalPosition origin = centred(frame.size, kTextColumns, shownRows);
  for (int row = 0; row < shownRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = (*screen.cells)[row][column];
      const Rgb foreground = cgaRgb(cell.attribute & 0x0F);
      // Only three bits are background, as the top one is blink: attribute 0x9E is colour 14 on
      // colour 1, blinking.
      const Rgb background = cgaRgb((cell.attribute >> 4) & 0x07);
      const char32_t character = cp437ToUnicode(cell.character);
      // A blinking space looks the same in both phases, so it does not mark the frame as one that
      // blinks.
      const bool blink = (cell.attribute & kBlinkBit) != 0 && character != U' ';
      frame.blinks = frame.blinks || blink;
      // The second half is written through out[1], so the cells of a row must lie next to each
      // other.
      TerminalCell* out = &frame.at(origin.row + row, origin.column + column * across);
      out[0] = {character, foreground, background, blink};
      if (across == 2) {
        const char32_t second = secondColumnOf(character);
        out[1] = {second, foreground, background, blink && second != U' '};
      }
    }
  }
  // The screen's cursor counts from 1 and the frame's from 0. At width 40, column 3 lands 4
  // columns right of the origin. A cursor in a row that was cut stays unset.
  if (screen.cursorVisible && screen.cursorRow >= 1 && screen.cursorRow <= shownRows &&
      screen.cursorColumn >= 1 && screen.cursorColumn <= columns) {
    frame.cursor = TerminalPosition{origin.row + screen.cursorRow - 1,
                                    origin.column + (screen.cursorColumn - 1) * across};
  }
}

// The message's words in lines no wider than the terminal, centred; what does not fit is left
// out.
void drawMessage(TerminalFrame& frame) {
  const std::u32string message = tooSmallMessage(frame.size);
  const auto width = static_cast<std::size_t>(frame.size.columns);
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  // With no columns a line could take no characters and the loop would not end.
  while (start < message.size() && width > 0) {
    std::size_t end = std::min(message.size(), start + width);
    if (end < message.size()) {
      // The search includes the character just past the line, so a word ending exactly at the edge
      // stays whole: at width 10 the first line is "Zembo Race". A word longer than the line has
      // no space after `start` and is cut at the edge.
      const std::size_t space = message.rfind(U' ', end);
      if (space != std::u32string::npos && space > start) end = space;
    }
    lines.push_back(message.substr(start, end - start));
    start = end;
    while (start < message.size() && message[start] == U' ') ++start;
  }
  const int shown = std::min(static_cast<int>(lines.size()), frame.size.rows);
  const int top = (frame.size.rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::u32string& line = lines[static_cast<std::size_t>(i)];
    // Not negative, because no line is longer than the width.
    const int left = (frame.size.columns - static_cast<int>(line.size())) / 2;
    for (std::size_t k = 0; k < line.size(); ++k) {
      frame.at(top + i, left + static_cast<int>(k)).character = line[k];
    }
  }
}

std::u32string decimal(int value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

bool tooSmall(TerminalSize size) {
  return size.columns < kSmallestTerminal.columns || size.rows < kSmallestTerminal.rows;
}

std::u32string tooSmallMessage(TerminalSize size) {
  return U"Zembo Race needs a terminal of at least " + decimal(kSmallestTerminal.columns) +
         U"\u00D7" + decimal(kSmallestTerminal.rows) + U"; this one is " + decimal(size.columns) +
         U"\u00D7" + decimal(size.rows) + U". The game is held until it is larger; " +
         std::u32string(kEndWhileTooSmall) + U" ends it.";
}

void renderTerminalFrame(const ScreenView& screen, TerminalSize size, TerminalFrame& frame,
                         CellKind cells) {
  // Negative sizes become 0, so that the cell count below cannot turn into a huge unsigned number.
  frame.size = {std::max(0, size.columns), std::max(0, size.rows)};
  // Drawing only ever sets the cursor and the blink flag, so values from an earlier frame must be
  // cleared first.
  frame.cursor.reset();
  frame.blinks = false;
  const auto count = static_cast<std::size_t>(frame.size.columns * frame.size.rows);
  if (tooSmall(size)) {
    frame.cells.assign(count, kMessageCell);
    drawMessage(frame);
    return;
  }
  if (screen.mode == ScreenMode::graphics) {
    // The scale is used without a check, so it relies on the return above: kSmallestTerminal has
    // to be large enough for graphicsScaleFor to find a scale with either kind of cell.
    const GraphicsScale scale = *graphicsScaleFor(size, cells);
    const Rgb surround = graphicsRgb(screen, 0);
    frame.cells.assign(count, TerminalCell{U' ', surround, surround, false});
    if (screen.pixels != nullptr)
      drawGraphics(screen, scale, centred(frame.size, scale.columns(), scale.rows()), frame);
  } else {
    const Rgb surround = cgaRgb(screen.border);
    // Foreground and background are both the border colour. Without cells to draw, this surround
    // is the whole frame.
    frame.cells.assign(count, TerminalCell{U' ', surround, surround, false});
    if (screen.cells != nullptr) drawText(screen, frame);
  }
}

TerminalFrame renderTerminalFrame(const ScreenView& screen, TerminalSize size, CellKind cells) {
  TerminalFrame frame;
  renderTerminalFrame(screen, size, frame, cells);
  return frame;
}

}  // namespace zr::frontend::terminal
