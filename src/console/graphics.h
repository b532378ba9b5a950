#pragma once
// Graphics screen and drawing strings: the pen state kept between drawing strings.

namespace zr {

struct GraphicsState {
  int pointX = 160, pointY = 100;  // current point; may lie off the screen
  int defaultColour = 3;
  int penColour = 3;
  int scale = 4;  // a unit is scale / 4 pixels
  int angle = 0;  // degrees
};

}  // namespace zr
