#pragma once
// What a person sees, as the console hands it to a front end (Host::present): the mode, the text
// grid or the pixel buffer with its colours, the border and the cursor. Two screens compare equal
// exactly when they hold the same picture; the print model's working state (console_screen.h) is
// not part of it.

#include <array>
#include <cstdint>

namespace zr {

enum class ScreenMode : std::uint8_t { text, graphics };

inline constexpr int kRows = 25;
inline constexpr int kMaxColumns = 80;
inline constexpr int kPixelWidth = 320;
inline constexpr int kPixelHeight = 200;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;  // CGA: bits 0-3 foreground, 4-6 background, 7 blink

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct ScreenState {
  ScreenMode mode = ScreenMode::text;
  int width = 80;  // 40 or 80 text columns; graphics mode has 40

  int cursorRow = 1;  // 1-25
  int cursorColumn = 1;
  bool cursorVisible = false;  // shown only while a line is being typed

  int border = 0;  // 0-15; graphics mode shows colour 0 around the picture instead

  // Text grid, row-major; only the first `width` columns of each row are in use, the rest stay
  // blank. In graphics mode each cell holds the character last printed there (attribute 7), so a
  // front end that cannot show pixels well can show the graphics screen's text as text.
  std::array<std::array<Cell, kMaxColumns>, kRows> cells{};

  // Graphics mode: colours 0-3; 0 shows `background` (0-15), 1-3 the palette (0: green, red, brown;
  // 1: cyan, magenta, light grey). A text screen's pixels are all 0.
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> pixels{};
  int background = 0;
  int palette = 1;

  std::uint8_t& pixel(int x, int y) {
    return pixels[static_cast<std::size_t>(y * kPixelWidth + x)];
  }
  std::uint8_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kPixelWidth + x)];
  }
  Cell& cell(int row, int column) { return cells[row - 1][column - 1]; }  // 1-based
  const Cell& cell(int row, int column) const { return cells[row - 1][column - 1]; }

  friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

}  // namespace zr
