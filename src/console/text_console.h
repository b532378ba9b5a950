#pragma once
// Text screen, keyboard and line input: state of the key bindings, traps and the key queue.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "console/key_press.h"

namespace zr {

struct TextConsoleState {
  // Shared with the front end's thread: the key queue and the trap flags.
  std::mutex keyMutex;
  std::deque<KeyPress> keyQueue;  // at most 15 presses, as the PC's keyboard buffer

  std::array<std::string, 32> functionKeyText;  // keys 1-10, 30, 31
  std::string expansion;                        // rest of a function key's text being delivered
};

}  // namespace zr
