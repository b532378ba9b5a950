#pragma once
// A console on a headless host that checks, at every sleep and every picture shown, what must
// always hold: virtual time and the note player's time never go backwards, the note queue never
// holds more than its limit, and every picture is one a screen can show. It can also stand in for
// an audio device, rendering the samples of each stretch of virtual time as it passes.

#include <cstdint>
#include <functional>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"

namespace zr::fuzz {

// What every picture shows: the cursor on the screen, the mode's width, pixels of colours 0-3 (none
// on a text screen), colours in their ranges and blank cells past the width.
void checkPicture(const ScreenState& screen);

class CheckingHost : public frontend::HeadlessHost {
 public:
  void watch(const Console& console) { console_ = &console; }
  // Renders the samples of every sleep at this rate through Console::renderAudio (0: the host's
  // clock drives the player, as without an audio device).
  void driveAudio(Console& console, int sampleRate);
  // Called before every sleep, for checks of a target's own.
  std::function<void()> beforeSleep;

  void sleepUntil(Micros deadline) override;
  void present(const ScreenState& screen) override;

 private:
  void checkSound();
  void render(Micros from, Micros to);

  const Console* console_ = nullptr;
  Console* device_ = nullptr;
  int sampleRate_ = 0;
  std::int64_t lastPlayerTick_ = 0;
  std::vector<float> samples_;
};

// The console and its checking host, wired together, with the host's time limit set explicitly: a
// wait that would outlast it ends in ProgramExit.
struct CheckedConsole {
  explicit CheckedConsole(Micros timeLimit) {
    host.attach(console);
    host.watch(console);
    host.setTimeLimit(timeLimit);
  }
  CheckedConsole(const CheckedConsole&) = delete;
  CheckedConsole& operator=(const CheckedConsole&) = delete;

  CheckingHost host;
  Console console{host};
};

}  // namespace zr::fuzz
