#pragma once
// Running the whole program in virtual time with scripted keys, for the game's end-to-end tests.

#include <functional>
#include <optional>
#include <utility>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "support/headless_console.h"
#include "support/keys.h"
#include "support/notes.h"

namespace zr::testing {

// A headless host that ends the program (ProgramExit) once the script has run out and a grace time
// has passed, so a test sees the screen where the program waits for the next key.
class ScriptedHost : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void setGrace(Micros grace) { grace_ = grace; }
  // Called with every picture the program shows, in place of keeping it (presented() stays empty).
  void watchPresents(std::function<void(const ScreenState&)> watch) { watch_ = std::move(watch); }

  void present(const ScreenState& screen) override {
    if (watch_) {
      watch_(screen);
    } else {
      HeadlessHost::present(screen);
    }
  }

  void sleepUntil(Micros deadline) override {
    if (scriptDone()) {
      if (!doneAt_) doneAt_ = now();
      if (now() >= *doneAt_ + grace_) throw ProgramExit{};
      if (deadline > *doneAt_ + grace_) deadline = *doneAt_ + grace_;
    }
    HeadlessHost::sleepUntil(deadline);
  }

 private:
  Micros grace_ = 3'000'000;
  std::optional<Micros> doneAt_;
  std::function<void(const ScreenState&)> watch_;
};

// One run of the program on a game record the test can look into.
struct GameRun : ConsoleOn<ScriptedHost> {
  explicit GameRun(Micros timeOfDay = frontend::HeadlessHost::kNoon) : ConsoleOn(timeOfDay) {}

  // Runs the program. True when it ended at Esc on the menu; false when the script ran out and the
  // grace time passed (the screen then shows where the program waits).
  bool run() {
    try {
      game::runProgram(game, events);
      return true;
    } catch (const ProgramExit&) {
      return false;
    }
  }

  int beeps() const { return beepCount(console.sound()); }

  game::Game game{console, {}};
  game::GameEvents events;  // what the program tells its caller
};

}  // namespace zr::testing
