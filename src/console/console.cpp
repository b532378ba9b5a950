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
    const std::uint64_t handlersBefore = text_.handlersRun;
    runPendingTrap();
    if (host_.now() >= deadline) return;
    // A handler that has just run may have left a press pending (its own key pressed while it ran,
    // or another key): that one runs at the next step, not at the end of the wait.
    if (text_.handlersRun == handlersBefore) sleepUntil(deadline);
  }
}

void Console::countDelay(Number count) {
  const auto steps = std::max<std::int64_t>(0, toWhole(count));
  sleepRunningTraps(host_.now() + steps * pacing::kCountStep);
}

}  // namespace zr
