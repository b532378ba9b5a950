#pragma once
// A picture of the graphics screen compared with the screen it shows, as the image tests read it:
// the pixel at the centre of each screen pixel, by the nearest CGA colour (a sixel colour is given
// in percent; between one and two pixels per screen pixel the sharp scaling blends a little of the
// neighbour in).

#include <cstdint>
#include <functional>

#include "console/screen_state.h"

namespace zr::testing {

std::uint32_t nearestCga(std::uint32_t colour);

// The screen's pixels that the picture (`pixelAt` its pixels, `width` x `height` from `left`,
// `top`) does not show.
int pixelsNotShown(const std::function<std::uint32_t(int x, int y)>& pixelAt, int left, int top,
                   int width, int height, const ScreenState& screen);

}  // namespace zr::testing
