// Placeholder until the graphics screen lands: lets the print model link.
#include "console/graphics.h"

namespace zr {

const std::uint8_t kGlyphRows[256][8] = {};

void drawGlyph(ScreenState&, int, int, std::uint8_t) {}
void scrollGraphicsText(ScreenState&) {}
void clearGraphics(ScreenState&, GraphicsState&) {}
void setGraphicsColor(ScreenState&, GraphicsState&, OptNumber, OptNumber, OptNumber) {}

}  // namespace zr
