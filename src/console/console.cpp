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
    if (shownAt > now()) {
      hostSleep(shownAt);
      woken = now() < shownAt;
    }
    screenChanged_ = false;
    host_.present(screen_);
    if (woken) {  // by a key: it is shown and read now
      forgiveEmptyPolls();
      return;
    }
  }
  hostSleep(deadline);
}

void Console::setJournal(RunJournal* journal) {
  journal_ = journal;
  if (journal_ == nullptr) return;
  journalOrigin_ = host_.now();
  runNow_ = 0;
  keys_.emptyPollsPaidUntil = 0;
  changedAt_ = 0;
  const std::lock_guard lock(sound_.mutex);
  sound_.clockOffset = sound_.player.now() - sound::ticksAt(0);
  sound_.shadow = sound_.player;
}

void Console::journaledSleep(Micros deadline) {
  RunPoint point;
  {
    const std::lock_guard lock(keys_.mutex);
    ++keys_.point.sleeps;
    keys_.point.sleeping = true;
    point = keys_.point;
  }
  const Micros until = journal_->sleeping(point, deadline);
  try {
    host_.sleepUntil(journalOrigin_ + until);
  } catch (...) {
    const std::lock_guard lock(keys_.mutex);
    keys_.point.sleeping = false;
    throw;
  }
  const std::lock_guard lock(keys_.mutex);
  keys_.point.sleeping = false;
  const Micros ended = journal_->slept(point, deadline, hostTime());
  runNow_ = std::max(runNow_, std::min(ended, deadline));
}

Micros Console::timeOfDay() {
  if (journal_ == nullptr) return host_.timeOfDay();
  constexpr int kStartReadings = 2;
  if (journalDay_.readings < kStartReadings) {
    ++journalDay_.readings;
    journalDay_.reading = host_.timeOfDay();
    journalDay_.readAt = now();
    journal_->clockRead(journalDay_.reading);
    return journalDay_.reading;
  }
  return (journalDay_.reading + (now() - journalDay_.readAt)) % kMicrosPerDay;
}

void Console::forgiveEmptyPolls() {
  const Micros now = this->now();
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
    if (now() >= deadline) return;
    // A handler that has just run may have left a press pending (its own key pressed while it ran,
    // or another key): that one runs at the next step, not at the end of the wait.
    if (keys_.handlersRun == handlersBefore) sleepUntil(deadline);
  }
}

void Console::countDelay(Number count) {
  // Capped at about 15 years, so the deadline cannot overflow.
  constexpr std::int64_t kMaxSteps = std::int64_t{1} << 40;
  const auto steps = std::clamp<std::int64_t>(toWhole(count), 0, kMaxSteps);
  sleepRunningTraps(now() + steps * pacing::kCountStep);
}

}  // namespace zr
