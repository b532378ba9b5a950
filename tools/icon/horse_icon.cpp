/*
 * Draws the icon on a console with no window, copies the corner of its screen into a palette
 * picture, and turns such pictures into larger ones or SVG text. Pixels stay palette indices until
 * the SVG is written, where each is looked up as a colour. Enlarging and SVG output work on any
 * picture and leave their input unchanged.
 */
#include "icon/horse_icon.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "frontend/common/cga_look.h"
#include "frontend/headless/headless_host.h"
#include "race/horse_figures.h"

namespace zr::tools {

namespace {

constexpr Number kGrass = 10;  // the race's light green background, palette 0
constexpr Number kLaneLineColour = 1;
constexpr Number kLaneLineY = 13;
constexpr Number kHorseX = 11;  // the figure spans x - 10 to x + 3: columns 1 to 14
constexpr Number kHorseY = 4;   // and rows y to y + 7: rows 4 to 11

std::string hexColour(std::uint32_t colour) {
  // Room for exactly the number sign, six digits and the closing null; the mask keeps the number
  // to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

}  // namespace

Picture drawHorseIcon() {
  frontend::HeadlessHost host;
  Console console(host);
  host.attach(console);
  console.setGraphicsMode();
  console.setColor(kGrass, 0);
  console.clearScreen();
  console.drawLine(0, kLaneLineY, kIconSide - 1, kLaneLineY, kLaneLineColour);
  // As the race draws a horse: its reference point in colour 1, then the figure over it.
  console.plot(kHorseX, kHorseY, 1);
  console.draw(std::string("c2") + race::kGallopFigureA);

  const ScreenState& screen = console.screen();
  Picture icon;
  icon.width = kIconSide;
  icon.height = kIconSide;
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) icon.pixels.push_back(screen.pixel(x, y));
  }
  // Read from the same screen as the pixels, so entry n is the colour that index n had there.
  for (int colour = 0; colour < 4; ++colour)
    icon.palette.push_back(frontend::graphicsColour(screen, colour));
  return icon;
}

Picture scaledUp(const Picture& picture, int factor) {
  Picture big;
  big.width = picture.width * factor;
  big.height = picture.height * factor;
  big.palette = picture.palette;
  big.pixels.reserve(static_cast<std::size_t>(big.width) * static_cast<std::size_t>(big.height));
  for (int y = 0; y < big.height; ++y) {
    // Integer division repeats each source pixel: with factor 3, columns 3 to 5 all read column 1.
    for (int x = 0; x < big.width; ++x) big.pixels.push_back(picture.at(x / factor, y / factor));
  }
  return big;
}

std::string svgOf(const Picture& picture) {
  const std::string w = std::to_string(picture.width);
  const std::string h = std::to_string(picture.height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < picture.height; ++y) {
    // The loop has no step of its own, since x jumps to the end of each run. A row 0 0 1 gives a
    // rectangle of width 2 at x 0 and one of width 1 at x 2.
    for (int x = 0; x < picture.width;) {
      const std::uint8_t colour = picture.at(x, y);
      int end = x + 1;
      while (end < picture.width && picture.at(end, y) == colour) ++end;
      svg += "  <rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(end - x) + "\" height=\"1\" fill=\"" +
             hexColour(picture.palette[colour]) + "\"/>\n";
      x = end;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace zr::tools
