/*
 * Checks how a colour becomes a terminal escape sequence at each colour depth, from exact 24-bit
 * values down to the Linux console's reduced set. The depth is worked out from COLORTERM and TERM;
 * appendSgr then writes the sequence for it, and shownColour and shownBackground tell which colour
 * the terminal really displays once the wanted one has been rounded. The expected numbers follow
 * the standard ANSI codes and the usual 256-colour palette.
 */
#include "frontend/terminal/terminal_colour.h"

#include <gtest/gtest.h>

#include "frontend/common/cga_look.h"

namespace zr::frontend::terminal {
namespace {

// Gives each check a fresh string, since appendSgr adds to the end of the one it is handed.
std::string sgr(std::optional<Rgb> foreground, std::optional<Rgb> background, ColourDepth depth) {
  std::string out;
  appendSgr(out, foreground, background, depth);
  return out;
}

TEST(ColourDepth, FromTheEnvironment) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
  };
  // COLORTERM goes first: "24bit" gives true colour even on a plain xterm. A value it does not
  // know, such as "yes", leaves the choice to TERM. "linux-16color" still counts as the Linux
  // console but "linuxish" does not, so a bare prefix match would fail here.
  const Case cases[] = {
      {"truecolor", "xterm-256color", ColourDepth::trueColour},
      {"24bit", "xterm", ColourDepth::trueColour},
      {"", "xterm-256color", ColourDepth::palette256},
      {"", "tmux-256color", ColourDepth::palette256},
      {"yes", "screen-256color", ColourDepth::palette256},
      {"", "xterm", ColourDepth::ansi16},
      {"", "linux", ColourDepth::linuxConsole},
      {"", "linux-16color", ColourDepth::linuxConsole},
      {"", "linuxish", ColourDepth::ansi16},
      {"", "", ColourDepth::ansi16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourDepthFor(c.colorterm, c.term), c.depth)
        << "COLORTERM=" << c.colorterm << " TERM=" << c.term;
  }
}

TEST(ColourSgr, TrueColourIsExact) {
  EXPECT_EQ(sgr(0xAA5500, 0x55FFFF, ColourDepth::trueColour),
            "\x1b[38;2;170;85;0;48;2;85;255;255m");
  EXPECT_EQ(sgr(0x123456, std::nullopt, ColourDepth::trueColour), "\x1b[38;2;18;52;86m");
  EXPECT_EQ(sgr(std::nullopt, 0x000000, ColourDepth::trueColour), "\x1b[48;2;0;0;0m");
  EXPECT_EQ(sgr(std::nullopt, std::nullopt, ColourDepth::trueColour), "");
}

// Each CGA colour is its own ANSI colour: ANSI counts red before blue, and its yellow is brown.
TEST(ColourSgr, SixteenCgaColoursOnTheAnsiOnes) {
  const char* const names[16] = {"black",     "blue",          "green",       "cyan",
                                 "red",       "magenta",       "brown",       "light grey",
                                 "dark grey", "light blue",    "light green", "light cyan",
                                 "light red", "light magenta", "yellow",      "white"};
  // Indexed by CGA number. Red and blue trade places: CGA 1, blue, is 34 and CGA 4, red, is 31;
  // the bright half starts from 90 in the same order.
  const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int cga = 0; cga < 16; ++cga) {
    const Rgb colour = kCgaColours[static_cast<std::size_t>(cga)];
    const int fg = foreground[cga];
    const int bg = fg + 10;
    EXPECT_EQ(sgr(colour, colour, ColourDepth::ansi16),
              "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m")
        << names[cga];
    EXPECT_EQ(shownColour(colour, ColourDepth::ansi16), colour) << names[cga];
    // The Linux console: normal foregrounds clear the bold that bright ones set; only the normal
    // backgrounds.
    const std::string linuxForeground = cga < 8 ? "22;" + std::to_string(fg) : std::to_string(fg);
    // Drops the brightness: light blue is 94, and 40 + 94 % 10 gives 44, the code of plain blue.
    // The shown background checked below is therefore colour cga % 8, here 9 % 8 = 1.
    const int linuxBackground = 40 + (fg % 10);
    EXPECT_EQ(sgr(colour, colour, ColourDepth::linuxConsole),
              "\x1b[" + linuxForeground + ";" + std::to_string(linuxBackground) + "m")
        << names[cga];
    EXPECT_EQ(shownBackground(colour, ColourDepth::linuxConsole),
              kCgaColours[static_cast<std::size_t>(cga % 8)])
        << names[cga];
  }
}

// The index is in ANSI order, not CGA order: red is 1 here but 4 in kCgaColours, and light blue is
// 12 rather than 9.
TEST(ColourSgr, SixteenColoursNearest) {
  EXPECT_EQ(ansiColourIndex(0x101010), 0);
  EXPECT_EQ(ansiColourIndex(0xF0F0F0), 15);
  EXPECT_EQ(ansiColourIndex(0xC00000), 1);  // dark red is nearer to red than to light red
  EXPECT_EQ(ansiColourIndex(0x7070FF), 12);
}

TEST(ColourSgr, Palette256Nearest) {
  struct Case {
    Rgb colour;
    int index;
    const char* why;
  };
  // The cube starts at 16 and counts 36 per red level, 6 per green and 1 per blue, over the levels
  // 0, 95, 135, 175, 215 and 255. Brown is red level 3 and green level 1: 16 + 108 + 6 = 130. The
  // grey ramp starts at 232 with 8 and rises by 10, so 240 is 88 and 244 is 128, exactly 0x808080.
  const Case cases[] = {
      {0x000000, 16, "black, the cube's corner"},
      {0xFFFFFF, 231, "white, the other corner"},
      {0xAA0000, 124, "CGA red: 170 nearest to the cube's 175"},
      {0x0000AA, 19, "CGA blue"},
      {0xAA5500, 130, "brown: 85 nearest to 95"},
      {0xFFFF55, 227, "yellow"},
      {0x555555, 240, "dark grey: the grey ramp's 88 is nearer than the cube's 95"},
      {0xAAAAAA, 248, "light grey: the ramp's 168 beats the cube's 175"},
      {0x808080, 244, "a grey between two cube levels"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette256Index(c.colour), c.index) << c.why;
  }
  EXPECT_EQ(sgr(0xAA5500, 0xAAAAAA, ColourDepth::palette256), "\x1b[38;5;130;48;5;248m");
  // The shown colour is the palette entry's own, 175 or 0xAF, not the 0xAA that was asked for.
  EXPECT_EQ(shownColour(0xAA0000, ColourDepth::palette256), 0xAF0000u);
}

}  // namespace
}  // namespace zr::frontend::terminal
