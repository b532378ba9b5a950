#include "frontend/web/web_host.h"

#include <algorithm>
#include <limits>

namespace zr::frontend {

namespace {
// A wait with nothing due still ends now and then; nothing depends on it.
constexpr Micros kIdleWait = 60'000'000;
}  // namespace

Micros WebHost::hiddenTime() {
  return hiddenBefore_ + (hidden_ ? page_.now() - hiddenSince_ : 0);
}

Micros WebHost::now() {
  return page_.now() - hiddenTime();
}

Micros WebHost::timeOfDay() {
  if (replay_ != nullptr) return replay_->timeOfDay();
  const Micros lagged = (page_.timeOfDay() - hiddenTime()) % kMicrosPerDay;
  return lagged < 0 ? lagged + kMicrosPerDay : lagged;
}

void WebHost::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  if (hidden) {
    hiddenSince_ = page_.now();
  } else {
    hiddenBefore_ += page_.now() - hiddenSince_;
  }
  hidden_ = hidden;
  if (waiting_) page_.endWait();  // the wait under way is measured again on the new clock
}

void WebHost::present(const ScreenState& screen) {
  if (screen == shown_) return;
  shown_ = screen;
  use_ = phaseUse(shown_);
  changed_ = true;
}

void WebHost::draw() {
  // Once the program has ended, its last screen stands still: blinking characters shown, no cursor.
  const Phase phase = ended_ ? Phase{true, false} : phaseAt(now(), use_);
  if (!changed_ && !full_ && phase == drawnPhase_) return;
  const CanvasSize size = page_.canvasSize();
  const RowBand band = canvas_.draw(shown_, phase, size, full_);
  if (!band.empty()) page_.showPicture(canvas_.rgba(), size.width, size.height, band);
  changed_ = full_ = false;
  drawnPhase_ = phase;
}

void WebHost::waitOnce(Micros deadline) {
  const Micros start = now();
  Micros until = deadline;
  if (hidden_) {
    until = start + kIdleWait;  // nothing is due while the clock stands still
  } else if (const auto turn = nextPhaseChange(start, use_); turn && !ended_) {
    until = std::min(until, *turn);
  }
  if (until <= start) return;
  waiting_ = true;
  page_.wait(until - start);
  waiting_ = false;
}

void WebHost::sleepUntil(Micros deadline) {
  if (onSleep_) onSleep_();
  if (exitRequested_ || (replay_ != nullptr && replay_->stopsHere())) throw ProgramExit{};
  for (;;) {
    draw();
    // A press that arrived since the last sleep ends this one at once, as on a real clock.
    if (woken_) break;
    if (now() >= deadline) break;
    waitOnce(deadline);
    if (exitRequested_) throw ProgramExit{};
  }
  woken_ = false;
}

void WebHost::requestExit() {
  exitRequested_ = true;
  if (waiting_) page_.endWait();
}

void WebHost::beginRun() {
  exitRequested_ = false;
  woken_ = false;
}

void WebHost::waitForWake() {
  ended_ = true;
  while (!woken_) {
    draw();
    waitOnce(now() + kIdleWait);
  }
  woken_ = false;
  ended_ = false;
}

void WebHost::wake() {
  if (replay_ != nullptr) return;
  woken_ = true;
  if (waiting_) page_.endWait();
}

void WebHost::redrawAll() {
  full_ = true;
  if (waiting_) page_.endWait();
}

}  // namespace zr::frontend
