#pragma once
// A console on a headless host, attached so that scripted presses reach it, with the key script
// helpers every test types with. GameRun (tests/game/game_run.h) builds on it.

#include <string_view>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/keys.h"

namespace zr::testing {

template <typename HostType>
struct ConsoleOn {
  explicit ConsoleOn(Micros timeOfDay = frontend::HeadlessHost::kNoon) : host(timeOfDay) {
    host.attach(console);
  }
  ConsoleOn(const ConsoleOn&) = delete;
  ConsoleOn& operator=(const ConsoleOn&) = delete;

  // A key pressed once the program waits for one.
  void press(KeyPress key, Micros delay = 50'000) { host.pressWhenIdle(key, delay); }
  void press(char c) { press(keys::character(c)); }
  // A line typed and entered.
  void type(std::string_view line) {
    for (const char c : line) press(c);
    press(keys::enter);
  }

  HostType host;
  Console console{host};
};

using HeadlessConsole = ConsoleOn<frontend::HeadlessHost>;

}  // namespace zr::testing
