// The fixed race played in the terminal this program runs in (support/one_race.h), the graphics
// screen drawn as the terminal front end chooses: automatic, or the kind named as the first
// argument; "timed" as the last argument holds each screen for a time instead of until a key.

#include <iostream>
#include <string_view>

#include "frontend/common/options.h"
#include "frontend/terminal/terminal_front_end.h"
#include "support/one_race.h"

int main(int argc, char** argv) {
  using zr::frontend::Options;
  Options::Graphics graphics = Options::Graphics::automatic;
  const bool timed = argc > 1 && std::string_view(argv[argc - 1]) == "timed";
  if (argc > 1) {
    const std::string_view kind = argv[1];
    if (kind == "sixel") graphics = Options::Graphics::sixel;
    if (kind == "kitty") graphics = Options::Graphics::kitty;
    if (kind == "cells") graphics = Options::Graphics::cells;
  }
  return zr::frontend::terminal::playInTerminal(
      [timed](zr::Console& console) { zr::testing::playOneRace(console, timed); },
      {.openAudio = false, .cells = std::nullopt, .graphics = graphics}, std::cerr);
}
