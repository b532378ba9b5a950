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
  runPendingTrap();
  while (host_.now() < deadline) {
    sleepUntil(deadline);
    runPendingTrap();
  }
}

void Console::countDelay(Number count) {
  const auto steps = std::max<std::int64_t>(0, toWhole(count));
  sleepRunningTraps(host_.now() + steps * pacing::kCountStep);
}

}  // namespace zr
