#pragma once
// Pictures of the race screen for tests: the two gallop figures as ASCII art, pixel windows in the
// same notation, whole expected pictures painted figure by figure, and a readable list of the
// pixels where two pictures differ.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_state.h"

namespace zr::testing {

using Pixels = std::array<std::uint8_t, kPixelWidth * kPixelHeight>;

// The gallop figures from their reference point (x, y), marked O: columns x - 10 to x + 3, rows y
// to y + 7; # a drawn pixel, . an untouched one.
inline constexpr int kFigureLeft = -10;  // the first column's offset from x
inline constexpr int kFigureWidth = 14;
inline constexpr int kFigureHeight = 8;

inline const std::vector<std::string> kFrameAPicture = {
    "..........O...",  //
    "..........####",  //
    ".##..####.####",  //
    ".#.####.###...",  //
    "...#....#.....",  //
    "..##....#.....",  //
    "..#.....##....",  //
    "..#......#....",  //
};
inline const std::vector<std::string> kFrameBPicture = {
    "..........O...",  //
    "###..####.####",  //
    "...####.######",  //
    "..#.....#.....",  //
    "..#.....#.....",  //
    ".#.......#....",  //
    ".##....###....",  //
    "..............",  //
};

inline bool onScreen(int x, int y) {
  return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight;
}

inline std::uint8_t& at(Pixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kPixelWidth + x)];
}

// A window of the screen, one text line per pixel row: '.' for colour 0, else the colour's digit;
// pixels off the screen show as '.'.
inline std::string pixelWindow(const ScreenState& screen, int left, int top, int width,
                               int height) {
  std::string out;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const int c = onScreen(x, y) ? screen.pixel(x, y) : 0;
      out.push_back(c == 0 ? '.' : static_cast<char>('0' + c));
    }
    out.push_back('\n');
  }
  return out;
}

// Columns [first, first + count) of a figure's picture in the window's notation: drawn pixels in
// `colour`, the others `background`.
inline std::string figureWindow(const std::vector<std::string>& picture, char colour,
                                char background = '.', int first = 0, int count = kFigureWidth) {
  std::string out;
  for (const std::string& row : picture) {
    for (const char p :
         row.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)))
      out.push_back(p == '.' ? background : colour);
    out.push_back('\n');
  }
  return out;
}

// Paints a figure with its reference point at (x, y) into a picture, clipped to the screen.
inline void paintFigure(Pixels& pixels, const std::vector<std::string>& picture, int x, int y,
                        std::uint8_t colour) {
  for (int row = 0; row < kFigureHeight; ++row) {
    for (int column = 0; column < kFigureWidth; ++column) {
      const int px = x + kFigureLeft + column;
      const int py = y + row;
      if (picture[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] != '.' &&
          onScreen(px, py))
        at(pixels, px, py) = colour;
    }
  }
}

// Empty when the screen shows `want`; otherwise how many pixels differ and the first few of them.
inline std::string pixelDifferences(const ScreenState& screen, const Pixels& want) {
  std::string out;
  int differing = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const int got = screen.pixel(x, y);
      const int expected = want[static_cast<std::size_t>(y * kPixelWidth + x)];
      if (got == expected) continue;
      if (++differing <= 12) {
        out += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got) +
               ", not " + std::to_string(expected) + ";";
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ:" + out;
}

}  // namespace zr::testing
