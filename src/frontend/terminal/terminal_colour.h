#pragma once
// Colours in a terminal: how many it can show, and the SGR parameters that select the nearest one
// it has to an RGB colour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr::frontend::terminal {

using Rgb = std::uint32_t;  // 0xRRGGBB

enum class ColourDepth : std::uint8_t {
  ansi16,  // the 16 ANSI colours: 30-37 and 90-97, 40-47 and 100-107
  // The 16 colours as the Linux console takes them: 90-97 also set bold, which 30-37 leave on
  // (so those come with 22), and 100-107 show as 40-47: only the 8 normal backgrounds exist.
  linuxConsole,
  palette256,  // xterm's 256: the 6x6x6 cube (16-231) and the grey ramp (232-255)
  trueColour,  // any RGB: 38;2;r;g;b and 48;2;r;g;b
};

// The depth a terminal announces through COLORTERM ("truecolor" or "24bit") and TERM (a name
// containing "256color", or the Linux console's "linux"); the caller passes the two variables
// ("" when unset).
ColourDepth colourDepthFor(std::string_view colorterm, std::string_view term);

// The nearest of the 16 ANSI colours, in ANSI order: 0-7 black, red, green, yellow, blue,
// magenta, cyan, white; 8-15 their bright versions. The 16 CGA colours are the reference values,
// so each CGA colour maps onto its own ANSI colour (brown onto yellow, light grey onto white).
int ansiColourIndex(Rgb colour);
Rgb ansiColourRgb(int index);  // 0-15

// The nearest colour of xterm's cube or grey ramp, 16-255.
int palette256Index(Rgb colour);
Rgb palette256Rgb(int index);  // 16-255

// The colour as the terminal of this depth will show it, as a foreground and as a background.
Rgb shownColour(Rgb colour, ColourDepth depth);
Rgb shownBackground(Rgb colour, ColourDepth depth);

// Appends one SGR sequence setting the foreground, the background or both (none when neither).
void appendSgr(std::string& out, std::optional<Rgb> foreground, std::optional<Rgb> background,
               ColourDepth depth);

}  // namespace zr::frontend::terminal
