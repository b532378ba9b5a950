#pragma once
// The keyboard of the text console: key numbers, the key queue, function-key texts and key traps,
// shared between the front end's thread (presses arrive) and the game's (keys are read, handlers
// run).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "console/host.h"
#include "console/key_press.h"
#include "console/pacing.h"
#include "console/run_journal.h"

namespace zr {

// Key numbers of bindKey, onKeyTrap and enableKeyTrap: 1-10 F1-F10, 11 Up, 12 Left, 13 Right, 14
// Down, 15-29 trap keys defined by (shift state, scan code), 30 F11, 31 F12.
inline constexpr int kFirstTrapKey = 15;
inline constexpr int kLastTrapKey = 29;
inline constexpr int kKeyCount = 32;  // indexed by key number; entry 0 unused

// Reduces a shift state to the bits a trap key compares (both Shifts, Ctrl, Alt, Num Lock, Caps
// Lock); either Shift sets both Shift bits.
std::uint8_t reducedShift(std::uint8_t shiftState);

// The key number (1-14, 30, 31) that a scan code is compared with on arrival, or 0.
int fixedTrapKeyOf(std::uint8_t scanCode);

// The function key number (1-10, 30, 31) of a scan code, or 0.
int functionKeyOf(std::uint8_t scanCode);

struct TrapKeyDefinition {
  bool defined = false;
  std::uint8_t shift = 0;  // reduced
  std::uint8_t scanCode = 0;
};

struct KeyTrap {
  std::function<void()> handler;  // game thread only
  // Guarded by KeyboardState::mutex: the front end's thread sets `pending` when a press is trapped.
  bool enabled = false;
  bool running = false;
  bool pending = false;
};

// A key as the game's thread takes it: a press from the queue, or one character of a function key's
// text (then `fromText` is set and only `press.character` counts).
struct TakenKey {
  KeyPress press;
  bool fromText = false;
};

struct KeyboardState {
  static constexpr std::size_t kKeyQueueCapacity = 15;  // as the PC's keyboard buffer
  static constexpr std::size_t kMaxFunctionKeyText = 15;

  // Shared with the front end's thread: the key queue, the trap definitions and flags, and the
  // expansion buffer (read by keyWaiting), all under mutex.
  std::mutex mutex;
  std::deque<KeyPress> queue;   // at most kKeyQueueCapacity presses; later ones are dropped
  bool typingLine = false;      // inputLine is reading a line
  std::deque<KeyPress> pasted;  // while typingLine: a paste's presses the queue had no room for
  std::array<TrapKeyDefinition, kKeyCount> trapKeys;  // keys 15-29
  std::array<KeyTrap, kKeyCount> traps;               // keys 1-31
  std::atomic<bool> trapPending{false};  // some trap is pending: lets the common case skip the lock
  // Where the game's thread stands, counted only while a journal listens (written by the game's
  // thread under mutex, read by pressKey under it).
  RunPoint point;

  std::array<std::string, kKeyCount> functionKeyText;  // keys 1-10, 30, 31
  std::string expansion;  // rest of a function key's text being delivered

  // Game thread: how many trap handlers have been started (a wait that has just run one looks
  // again at once instead of sleeping: another press may be pending).
  std::uint64_t handlersRun = 0;

  // Game thread: the moment the empty polls made so far have paid for (see Console::readKey), and
  // how much they may owe before they are slept off in one sleep.
  Micros emptyPollsPaidUntil = 0;
  Micros emptyPollBatch = pacing::kEmptyPollBatch;
};

}  // namespace zr
