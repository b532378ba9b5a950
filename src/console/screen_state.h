#pragma once
// What a front end shows: the text grid or the pixel buffer with its colours, the border and the
// cursor.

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
  bool modeSet = false;  // false until the layer first sets a mode of its own
  int width = 80;        // 40 or 80 text columns; graphics mode has 40

  int cursorRow = 1;  // 1-25
  int cursorColumn = 1;
  bool wrapPending = false;
  bool cursorVisible = false;  // shown only while a line is being typed
  bool keyLineShown = false;

  std::uint8_t attribute = 7;
  int border = 0;  // 0-15

  // Text grid, row-major; only the first `width` columns of each row are in use.
  std::array<std::array<Cell, kMaxColumns>, kRows> cells{};

  // Graphics mode: colours 0-3; 0 shows `background` (0-15), 1-3 the palette (0: green, red, brown;
  // 1: cyan, magenta, light grey).
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> pixels{};
  int background = 0;
  int palette = 1;
  int graphicsTextColour = 3;

  std::uint8_t& pixel(int x, int y) {
    return pixels[static_cast<std::size_t>(y * kPixelWidth + x)];
  }
  std::uint8_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kPixelWidth + x)];
  }
  Cell& cell(int row, int column) { return cells[row - 1][column - 1]; }  // 1-based
  const Cell& cell(int row, int column) const { return cells[row - 1][column - 1]; }
};

}  // namespace zr
