#pragma once
// One race of the game, on its fixed course: the track drawn, the horses run with a fixed series of
// random numbers, then the finished race held on the screen until a key is pressed, and a text
// screen after it until the next key. The terminal's image tests run it in a real terminal and
// compare what the terminal shows with the same race played headless.

#include <functional>
#include <vector>

#include "console/console.h"
#include "console/screen_state.h"

namespace zr::testing {

// The race and the holds: each until a key is pressed, or with `timed` the race held for
// kHoldSeconds (or while the file named by ZR_ONE_RACE_HOLD exists) and the text screen until
// the program is ended.
void playOneRace(Console& console, bool timed = false);
inline constexpr float kHoldSeconds = 24;
// The race alone, without the holds (for the headless picture); `trackDrawn` is called once the
// track is drawn and counted down, before the first step.
void runOneRace(Console& console, const std::function<void()>& trackDrawn = {});

// The race played headless: the track with the horses at the start, then every different picture
// of the graphics screen (one per step) to the finish.
std::vector<ScreenState> oneRaceScreens();

// The line the text screen after the race shows.
inline constexpr const char* kAfterRaceText = "DOPO LA CORSA";

}  // namespace zr::testing
