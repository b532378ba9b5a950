#pragma once
// The one narrow interface between the machine model and a front end (window, terminal, headless).
// The console layer asks its host for time and hands it the screen to show; key presses come in
// through Console::pressKey and audio samples go out through Console::renderAudio.

#include <cstdint>
#include <stdexcept>

namespace zr {

struct ScreenState;

using Micros = std::int64_t;

inline constexpr Micros kMicrosPerDay = 86'400'000'000;

// Thrown out of a wait when the front end asks the program to end (window closed, SIGTERM): it
// unwinds the game's thread to its top, which then simply returns.
struct ProgramExit {};

class Host {
 public:
  virtual ~Host() = default;

  // Monotonic time in microseconds; only ever moves forward. A virtual host moves it only in
  // sleepUntil.
  virtual Micros now() = 0;

  // Local time of day in microseconds since midnight, 0 to kMicrosPerDay - 1.
  virtual Micros timeOfDay() = 0;

  // Sleeps until now() >= deadline. Returns early when wake() is called (a key press arrived).
  // Throws ProgramExit when the program must end. The only way the game's thread ever waits.
  virtual void sleepUntil(Micros deadline) = 0;

  // Any thread: ends the current sleepUntil early.
  virtual void wake() = 0;

  // Game thread, just before it sleeps: the screen changed; show this picture (what a person sees,
  // nothing of the print model's working state). The host copies what it needs before returning.
  virtual void present(const ScreenState& screen) = 0;

  // Game thread: the sleeps from now until pollingForKey(false) pay for empty key polls, the game
  // waiting for whatever key comes (a title, "press a key", the menu), not for a time or a typed
  // line. A front end may offer a key of its own meanwhile, such as a tap on the picture.
  virtual void pollingForKey(bool /*polling*/) {}
};

}  // namespace zr
