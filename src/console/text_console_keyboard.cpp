// Key bindings and traps, the key queue and key polling.
#include "console/text_console_keyboard.h"

#include <algorithm>

#include "console/console.h"
#include "console/pacing.h"

namespace zr {

namespace {

// The order in which pending traps are looked at: F1-F10 and the arrows, F11, F12, the trap keys.
constexpr std::array<int, 31> kTrapOrder = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 30, 31, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29};

// Ctrl+Break: Scroll Lock with Ctrl, without Shift or Alt, whatever the lock keys.
bool isCtrlBreak(const KeyPress& press) {
  return press.scanCode == scan::scrollLock && (press.shift & shift::ctrl) != 0 &&
         (press.shift & (shift::leftShift | shift::rightShift | shift::alt)) == 0;
}

// Tells the host that the sleep in its scope pays for empty key polls; the end too when the sleep
// unwinds (the program asked to end).
class PollingForKey {
 public:
  explicit PollingForKey(Host& host) : host_(host) { host_.pollingForKey(true); }
  PollingForKey(const PollingForKey&) = delete;
  PollingForKey& operator=(const PollingForKey&) = delete;
  ~PollingForKey() { host_.pollingForKey(false); }

 private:
  Host& host_;
};

}  // namespace

std::uint8_t reducedShift(std::uint8_t shiftState) {
  constexpr std::uint8_t kBoth = shift::rightShift | shift::leftShift;
  std::uint8_t reduced =
      shiftState & (kBoth | shift::ctrl | shift::alt | shift::numLock | shift::capsLock);
  if ((reduced & kBoth) != 0) reduced |= kBoth;
  return reduced;
}

int fixedTrapKeyOf(std::uint8_t scanCode) {
  if (scanCode >= scan::f1 && scanCode <= scan::f10) return scanCode - scan::f1 + 1;
  switch (scanCode) {
    case scan::up:
      return 11;
    case scan::left:
      return 12;
    case scan::right:
      return 13;
    case scan::down:
      return 14;
    case scan::f11:
      return 30;
    case scan::f12:
      return 31;
    default:
      return 0;
  }
}

int functionKeyOf(std::uint8_t scanCode) {
  const int key = fixedTrapKeyOf(scanCode);
  return (key >= 1 && key <= 10) || key == 30 || key == 31 ? key : 0;
}

// ---- Key bindings and traps ----

void Console::bindKey(Number key, std::string_view text) {
  runPendingTrap();
  const std::int64_t n = toWhole(key);
  if ((n >= 1 && n <= 10) || n == 30 || n == 31) {
    keys_.functionKeyText[static_cast<std::size_t>(n)] =
        std::string(text.substr(0, KeyboardState::kMaxFunctionKeyText));
    return;
  }
  if (n >= kFirstTrapKey && n <= kLastTrapKey) {
    if (text.size() != 2) usageError("bindKey");
    const auto lock = lookAtKeys();
    keys_.trapKeys[static_cast<std::size_t>(n)] = TrapKeyDefinition{
        true, reducedShift(static_cast<std::uint8_t>(text[0])), static_cast<std::uint8_t>(text[1])};
    return;
  }
  usageError("bindKey");
}

void Console::onKeyTrap(Number key, std::function<void()> handler) {
  runPendingTrap();
  const int n = wholeIn(key, 1, 31, "onKeyTrap");
  keys_.traps[static_cast<std::size_t>(n)].handler = std::move(handler);
}

void Console::enableKeyTrap(Number key) {
  runPendingTrap();
  const int n = wholeIn(key, 1, 31, "enableKeyTrap");
  const auto lock = lookAtKeys();
  keys_.traps[static_cast<std::size_t>(n)].enabled = true;
}

void Console::pressKey(KeyPress press) {
  {
    const std::lock_guard lock(keys_.mutex);
    if (journal_ != nullptr) {
      journal_->pressed(std::span(&press, 1), false, keys_.point, hostTime());
    }
    offerPress(press);
  }
  host_.wake();
}

void Console::pasteKeys(const std::vector<KeyPress>& presses) {
  {
    const std::lock_guard lock(keys_.mutex);
    if (journal_ != nullptr) {
      journal_->pressed(presses, true, keys_.point, hostTime());
    }
    for (const KeyPress& press : presses) {
      if (!keys_.pasted.empty()) {
        keys_.pasted.push_back(press);  // behind the paste's keys already waiting for room
      } else if (!offerPress(press) && keys_.typingLine) {
        keys_.pasted.push_back(press);
      }
    }
  }
  host_.wake();
}

bool Console::offerPress(KeyPress press) {
  int trapped = 0;
  const int fixed = fixedTrapKeyOf(press.scanCode);
  if (fixed != 0 && keys_.traps[static_cast<std::size_t>(fixed)].enabled) {
    trapped = fixed;
  } else {
    const std::uint8_t reduced = reducedShift(press.shift);
    for (int key = kFirstTrapKey; key <= kLastTrapKey; ++key) {
      const TrapKeyDefinition& d = keys_.trapKeys[static_cast<std::size_t>(key)];
      if (d.defined && d.shift == reduced && d.scanCode == press.scanCode &&
          keys_.traps[static_cast<std::size_t>(key)].enabled) {
        trapped = key;
        break;
      }
    }
  }
  if (trapped != 0) {
    // Consumed; a press while the handler runs, or while one is pending, counts once.
    keys_.traps[static_cast<std::size_t>(trapped)].pending = true;
    keys_.trapPending.store(true, std::memory_order_release);
  } else if (isCtrlBreak(press)) {
    // The system's own break handling: the layer does not end the program on it.
  } else if (keys_.queue.size() < KeyboardState::kKeyQueueCapacity) {
    keys_.queue.push_back(press);
  } else {
    return false;
  }
  return true;
}

void Console::startTypedLine() {
  const auto lock = lookAtKeys();
  keys_.typingLine = true;
}

void Console::endTypedLine() {
  const auto lock = lookAtKeys();
  keys_.typingLine = false;
  keys_.pasted.clear();
}

std::unique_lock<std::mutex> Console::numberedLook() {
  journal_->looking(keys_.point.looks + 1);
  std::unique_lock lock(keys_.mutex);
  ++keys_.point.looks;
  keys_.point.sleeps = 0;
  return lock;
}

void Console::runPendingTrapLocked() {
  KeyTrap* trap = nullptr;
  {
    const auto lock = lookAtKeys();
    for (const int key : kTrapOrder) {
      KeyTrap& t = keys_.traps[static_cast<std::size_t>(key)];
      if (t.enabled && t.pending && !t.running && t.handler) {
        trap = &t;
        break;
      }
    }
    if (trap == nullptr) {
      // Nothing can run now; keep the flag only while a press still waits for its handler.
      const bool any = std::any_of(keys_.traps.begin(), keys_.traps.end(),
                                   [](const KeyTrap& t) { return t.pending && t.enabled; });
      keys_.trapPending.store(any, std::memory_order_release);
      return;
    }
    trap->pending = false;
    trap->running = true;  // switched off while it runs: its presses are only remembered
  }
  struct SwitchOnAgain {
    Console& console;
    KeyTrap& trap;
    ~SwitchOnAgain() {
      const std::lock_guard lock(console.keys_.mutex);
      trap.running = false;
      if (trap.pending) console.keys_.trapPending.store(true, std::memory_order_release);
    }
  } switchOnAgain{*this, *trap};
  const std::function<void()> handler = trap->handler;  // the handler may rebind its own key
  ++keys_.handlersRun;
  handler();
}

// ---- Key polling ----

bool Console::keyWaiting() {
  const std::lock_guard lock(keys_.mutex);
  return !keys_.expansion.empty() || !keys_.queue.empty();
}

std::optional<TakenKey> Console::takeKey() {
  const auto lock = lookAtKeys();
  if (!keys_.expansion.empty()) {
    const auto character = static_cast<std::uint8_t>(keys_.expansion.front());
    keys_.expansion.erase(0, 1);
    return TakenKey{KeyPress{character, 0, 0}, true};
  }
  if (keys_.queue.empty()) return std::nullopt;
  const KeyPress press = keys_.queue.front();
  keys_.queue.pop_front();
  if (journal_ != nullptr) journal_->keyTaken(press, keys_.point.looks, screen_, hostTime());
  // A paste's keys arrive as the line makes room for them (trapped, like any press, on arrival).
  while (!keys_.pasted.empty() && keys_.queue.size() < KeyboardState::kKeyQueueCapacity) {
    offerPress(keys_.pasted.front());
    keys_.pasted.pop_front();
  }
  const int key = functionKeyOf(press.scanCode);
  if (key != 0 && !keys_.functionKeyText[static_cast<std::size_t>(key)].empty()) {
    const std::string& bound = keys_.functionKeyText[static_cast<std::size_t>(key)];
    keys_.expansion = bound.substr(1);
    return TakenKey{KeyPress{static_cast<std::uint8_t>(bound.front()), 0, 0}, true};
  }
  return TakenKey{press, false};
}

std::string Console::readKey() {
  runPendingTrap();
  const std::optional<TakenKey> key = takeKey();
  if (!key) {
    // Nothing typed: a short pause so that polling loops sleep instead of spinning, paid in
    // batches.
    const Micros now = this->now();
    keys_.emptyPollsPaidUntil = std::max(keys_.emptyPollsPaidUntil, now) + pacing::kEmptyPollPause;
    if (keys_.emptyPollsPaidUntil - now >= keys_.emptyPollBatch) {
      const PollingForKey polling(host_);
      sleepUntil(keys_.emptyPollsPaidUntil);
      // Woken early by a key: what was not slept is forgiven, so the key is read without delay.
      forgiveEmptyPolls();
    }
    return {};
  }
  if (!key->fromText && key->press.character == 0) {
    return std::string{'\0', static_cast<char>(key->press.scanCode)};
  }
  return std::string(1, static_cast<char>(key->press.character));
}

}  // namespace zr
