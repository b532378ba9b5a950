#pragma once
// The pacing constants of the layer, kept in one place.

#include "console/host.h"

namespace zr::pacing {

// readKey with no key queued returns the empty text after this pause, so polling loops never spin
// and counted polls have a real length (10000 empty polls last about 5 s).
inline constexpr Micros kEmptyPollPause = 500;

// Empty polls pay their pauses in one sleep once this much is owed (one frame of a 60 Hz display),
// so a polling loop wakes the process about 60 times a second rather than 2000 (each wake-up
// costs more than the polls it pays for), while every poll still lasts kEmptyPollPause on average.
// A key press ends the sleep at once.
inline constexpr Micros kEmptyPollBatch = 16000;

// One step of a counting delay (5400 counts show a message for about 2.7 s).
inline constexpr Micros kCountStep = 500;

}  // namespace zr::pacing
