#include "console/console.h"

#include <algorithm>

#include "console/pacing.h"

namespace zr {

Console::Console(Host& host) : host_(host) {}

Console::~Console() = default;

void Console::sleepUntil(Micros deadline) {
  if (screenChanged_) {
    screenChanged_ = false;
    host_.present(screen_);
  }
  host_.sleepUntil(deadline);
}

void Console::sleepRunningTraps(Micros deadline) {
  for (;;) {
    const std::uint64_t handlersBefore = keys_.handlersRun;
    runPendingTrap();
    if (host_.now() >= deadline) return;
    // A handler that has just run may have left a press pending (its own key pressed while it ran,
    // or another key): that one runs at the next step, not at the end of the wait.
    if (keys_.handlersRun == handlersBefore) sleepUntil(deadline);
  }
}

void Console::countDelay(Number count) {
  // Capped at about 15 years, so the deadline cannot overflow.
  constexpr std::int64_t kMaxSteps = std::int64_t{1} << 40;
  const auto steps = std::clamp<std::int64_t>(toWhole(count), 0, kMaxSteps);
  sleepRunningTraps(host_.now() + steps * pacing::kCountStep);
}

}  // namespace zr
