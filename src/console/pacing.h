#pragma once
// The two pacing constants of the layer, kept in one place.

#include "console/host.h"

namespace zr::pacing {

// readKey with no key queued returns the empty text after this pause, so polling loops never spin and
// counted polls have a real length (10000 empty polls last about 5 s).
inline constexpr Micros kEmptyPollPause = 500;

// One step of a counting delay (5400 counts show a message for about 2.7 s).
inline constexpr Micros kCountStep = 500;

}  // namespace zr::pacing
