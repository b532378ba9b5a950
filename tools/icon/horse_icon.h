#pragma once
// The game's icon: a 16 x 16 piece of the race screen (the grass, a lane line and a horse in its
// first gallop figure), drawn by the console layer from the game's own drawing string, and the
// ways it is written out.

#include <string>

#include "icon/picture.h"

namespace zr::tools {

inline constexpr int kIconSide = 16;  // pixels of the drawn picture

Picture drawHorseIcon();

// Every pixel made a square of factor x factor pixels, so the figure stays sharp.
Picture scaledUp(const Picture& picture, int factor);

// The picture as SVG: one square unit a pixel, runs of a colour as rectangles, crisp edges.
std::string svgOf(const Picture& picture);

}  // namespace zr::tools
