#pragma once
// Running the whole program in virtual time with scripted keys, for the game's end-to-end tests.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "game/game_state.h"
#include "game/main_loop.h"

namespace zr::testing {

// Key presses as the PC keyboard reports them.
namespace keys {
inline KeyPress character(char c) {
  return KeyPress{static_cast<std::uint8_t>(c), 0, 0};
}
inline constexpr KeyPress enter{13, scan::enter, 0};
inline constexpr KeyPress escape{27, scan::escape, 0};
inline constexpr KeyPress backspace{8, scan::backspace, 0};
inline constexpr KeyPress f(int n) {
  return KeyPress{0, static_cast<std::uint8_t>(scan::f1 + n - 1), 0};
}
inline constexpr KeyPress up{0, scan::up, 0};
inline constexpr KeyPress ctrlBreak{0, scan::scrollLock, shift::ctrl};
inline constexpr KeyPress ctrlZ{26, 44, shift::ctrl};
inline constexpr KeyPress alt175{175, 0,
                                 shift::alt};  // Alt held while typing 1, 7, 5 on the keypad
}  // namespace keys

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

// The note a beep plays.
inline Note beepNote() {
  frontend::HeadlessHost host;
  Console console(host);
  console.beep();
  return console.sound().startedNotes().back().note;
}

// How many beeps the console has played.
inline int beepCount(const Console& console) {
  const Note beep = beepNote();
  const std::vector<StartedNote> started = console.sound().startedNotes();
  return static_cast<int>(std::count_if(started.begin(), started.end(),
                                        [&](const StartedNote& s) { return s.note == beep; }));
}

// One run of the program on a game record the test can look into.
struct GameRun {
  explicit GameRun(Micros timeOfDay = frontend::HeadlessHost::kNoon) : host(timeOfDay) {
    host.attach(console);
  }

  // A key pressed once the program waits for one.
  void press(KeyPress key, Micros delay = 50'000) { host.pressWhenIdle(key, delay); }
  void press(char c) { press(keys::character(c)); }
  // A line typed and entered.
  void type(std::string_view line) {
    for (const char c : line) press(c);
    press(keys::enter);
  }

  // Runs the program. True when it ended at Esc on the menu; false when the script ran out and the
  // grace time passed (the screen then shows where the program waits).
  bool run() {
    try {
      game::runProgram(game);
      return true;
    } catch (const ProgramExit&) {
      return false;
    }
  }

  int beeps() const { return beepCount(console); }

  ScriptedHost host;
  Console console{host};
  game::Game game{console, {}};
};

}  // namespace zr::testing
