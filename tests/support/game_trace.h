#pragma once
// One whole game played from a fixed script at a fixed time of day (so a fixed random seed) in
// virtual time, traced: every screen the program shows and every note it starts, each hashed. The
// same program on every build must give the same trace; the native and the browser builds are
// compared by tools/web-test.

#include <cstdint>
#include <string>

namespace zr::trace {

struct GameTrace {
  std::int64_t screens = 0;  // pictures shown
  std::uint64_t screenHash = 0;
  std::int64_t notes = 0;  // notes started
  std::uint64_t noteHash = 0;
  std::int64_t virtualMicros = 0;  // how long the run lasted
  bool endedAtMenu = false;        // the script's Esc at the menu ended it

  // One line per figure, as the trace program prints them.
  std::string text() const;
};

GameTrace traceScriptedGame();

}  // namespace zr::trace
