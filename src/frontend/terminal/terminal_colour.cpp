/*
 * Picks how a terminal is told of an RGB colour and predicts what it will then show. appendSgr
 * writes the sequence through appendColour, which reduces the colour to an index where the depth
 * has no full RGB. shownColour and shownBackground use the same index functions, so their answer
 * matches the bytes sent.
 */
#include "frontend/terminal/terminal_colour.h"

#include <array>
#include <cstdlib>
#include <limits>

#include "frontend/common/cga_look.h"
#include "frontend/terminal/output_bytes.h"

namespace zr::frontend::terminal {

namespace {

// ANSI colour i shows CGA colour kAnsiToCga[i]: ANSI counts red before blue, the CGA blue first.
constexpr std::array<int, 16> kAnsiToCga = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreySteps = 24;  // 8, 18, ..., 238

int red(Rgb c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
int green(Rgb c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
int blue(Rgb c) {
  return static_cast<int>(c & 0xFF);
}
Rgb rgb(int r, int g, int b) {
  return static_cast<Rgb>((r << 16) | (g << 8) | b);
}

// The squared distance in RGB, enough for comparing; its largest value, 3 * 255 * 255 = 195075,
// fits an int.
int distance(Rgb a, Rgb b) {
  const int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
  return dr * dr + dg * dg + db * db;
}

// The steps are uneven, so the levels are searched. A tie keeps the lower one: 115 is 20 away from
// both 95 and 135 and gives index 1, level 95.
int nearestCubeLevel(int value) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(kCubeLevels.size()); ++i) {
    const auto level = [](int k) { return kCubeLevels[static_cast<std::size_t>(k)]; };
    if (std::abs(level(i) - value) < std::abs(level(best) - value)) best = i;
  }
  return best;
}

int greyLevel(int step) {
  return 8 + 10 * step;
}

void appendColour(std::string& out, Rgb colour, bool foreground, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::trueColour:
      out += foreground ? "38;2;" : "48;2;";
      appendDecimal(out, red(colour));
      out += ';';
      appendDecimal(out, green(colour));
      out += ';';
      appendDecimal(out, blue(colour));
      return;
    case ColourDepth::palette256:
      out += foreground ? "38;5;" : "48;5;";
      appendDecimal(out, palette256Index(colour));
      return;
    // Bright colours have their own range: index 12 is 94 as a foreground and 104 as a background.
    case ColourDepth::ansi16: {
      const int index = ansiColourIndex(colour);
      const int base = index < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
      appendDecimal(out, base + index % 8);
      return;
    }
    // Index 4 as a foreground becomes "22;34", which clears the bold an earlier bright colour set;
    // index 12 is 94. As backgrounds both are 44.
    case ColourDepth::linuxConsole: {
      const int index = ansiColourIndex(colour);
      if (!foreground) {
        appendDecimal(out, 40 + index % 8);
      } else if (index < 8) {
        out += "22;";
        appendDecimal(out, 30 + index);
      } else {
        appendDecimal(out, 90 + index - 8);
      }
      return;
    }
  }
}

}  // namespace

// COLORTERM is looked at first, so "truecolor" wins even when TERM names 256 colours. A terminal
// that announces nothing known gets the 16 colours.
ColourDepth colourDepthFor(std::string_view colorterm, std::string_view term) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::trueColour;
  if (term.find("256color") != std::string_view::npos) return ColourDepth::palette256;
  if (term == "linux" || term.starts_with("linux-")) return ColourDepth::linuxConsole;
  return ColourDepth::ansi16;
}

Rgb ansiColourRgb(int index) {
  return kCgaColours[static_cast<std::size_t>(kAnsiToCga[static_cast<std::size_t>(index & 15)])];
}

int ansiColourIndex(Rgb colour) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < 16; ++i) {
    const int d = distance(colour, ansiColourRgb(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Undoes the index sum of palette256Index: 202 is cube entry 186, with digits 5, 1 and 0, so
// levels 255, 95 and 0. The index must be at least 16, as a smaller one has no digits in the cube.
Rgb palette256Rgb(int index) {
  if (index >= kGreyFirst) {
    const int level = greyLevel(index - kGreyFirst);
    return rgb(level, level, level);
  }
  const int cube = index - kCubeFirst;
  const auto level = [](int k) { return kCubeLevels[static_cast<std::size_t>(k)]; };
  return rgb(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
}

int palette256Index(Rgb colour) {
  const int cube = kCubeFirst + 36 * nearestCubeLevel(red(colour)) +
                   6 * nearestCubeLevel(green(colour)) + nearestCubeLevel(blue(colour));
  // The grey ramp step nearest to the colour's mean brightness.
  const int mean = (red(colour) + green(colour) + blue(colour)) / 3;
  // Adding 5 rounds to the nearest step: a mean of 172 gives 16 (level 168), 173 gives 17 (level
  // 178). A mean of 255 gives 25 and is held to 23, the ramp's last step.
  int step = (mean - 8 + 5) / 10;
  step = step < 0 ? 0 : (step >= kGreySteps ? kGreySteps - 1 : step);
  const int grey = kGreyFirst + step;
  // The cube wins a tie. For 0x555555 the cube offers 95 at distance 300 and the ramp 88 at
  // distance 27, so the result is grey 240.
  return distance(colour, palette256Rgb(grey)) < distance(colour, palette256Rgb(cube)) ? grey
                                                                                       : cube;
}

Rgb shownColour(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::trueColour:
      return colour & 0xFFFFFF;
    case ColourDepth::palette256:
      return palette256Rgb(palette256Index(colour));
    case ColourDepth::ansi16:
    case ColourDepth::linuxConsole:
      return ansiColourRgb(ansiColourIndex(colour));
  }
  return colour;
}

Rgb shownBackground(Rgb colour, ColourDepth depth) {
  // Bright backgrounds fall back to their normal versions here, so yellow (11) is shown as brown
  // (3).
  if (depth == ColourDepth::linuxConsole) return ansiColourRgb(ansiColourIndex(colour) % 8);
  return shownColour(colour, depth);
}

void appendSgr(std::string& out, std::optional<Rgb> foreground, std::optional<Rgb> background,
               ColourDepth depth) {
  // A sequence without parameters would reset all attributes, so nothing is written.
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) appendColour(out, *foreground, true, depth);
  if (foreground && background) out += ';';
  if (background) appendColour(out, *background, false, depth);
  out += 'm';
}

}  // namespace zr::frontend::terminal
