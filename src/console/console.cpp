#include "console/console.h"

#include <algorithm>

#include "console/pacing.h"

namespace zr {

Console::Console(Host& host) : host_(host) {}

Console::~Console() = default;

void Console::sleepUntil(Micros deadline) {
  if (screenChanged_) {
    // Polls that ran ahead of the clock are slept off before the change made after them is shown,
    // so a screen that follows a count of polls appears when the polls end, not a batch early.
    const Micros shownAt = std::min(changedAt_, deadline);
    bool woken = false;
    if (shownAt > host_.now()) {
      host_.sleepUntil(shownAt);
      woken = host_.now() < shownAt;
    }
    screenChanged_ = false;
    host_.present(screen_);
    if (woken) {  // by a key: it is shown and read now
      forgiveEmptyPolls();
      return;
    }
  }
  host_.sleepUntil(deadline);
}

void Console::forgiveEmptyPolls() {
  const Micros now = host_.now();
  keys_.emptyPollsPaidUntil = std::min(keys_.emptyPollsPaidUntil, now);
  changedAt_ = std::min(changedAt_, now);
}

void Console::batchEmptyPolls(Micros batch) {
  keys_.emptyPollBatch = std::max<Micros>(batch, 0);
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
