/*
 * Steers a replayed run by the recorded events and compares the two runs as it goes. The
 * constructor sorts the events into tracks by kind; looking hands over presses, sleeping cuts
 * sleeps short and keyTaken compares, each moving its track on. Places are matched by counts of
 * looks and sleeps rather than by time. Once stopped_ is set nothing more is handed over, and
 * stopsHere tells the host to end the run. attach must come before the run; finish comes after it
 * and turns the flags into one outcome.
 */
#include "frontend/common/replay.h"

#include <algorithm>

#include "console/pacing.h"

namespace zr::frontend {

namespace {

// 43,200,000,000 microseconds, the answer of timeOfDay when the recording holds no clock reading.
constexpr Micros kNoon = Micros{12} * 3600 * 1'000'000;
// A run that goes on this long past the moment of the event it waits for has lost its way.
constexpr Micros kOverrun = Micros{600} * 1'000'000;

}  // namespace

int ReplayOutcome::status() const {
  switch (result) {
    case Result::verified:
    case Result::stopped:
      return 0;
    case Result::diverged:
      return 1;
    case Result::cutOff:
      // Status 2 is left out here because checkRecording returns it for a recording that could not
      // be read.
      return 3;
  }
  return 1;
}

Replay::Replay(recording::Recording recording)
    : recording_(std::move(recording)), pollBatch_(pacing::kEmptyPollBatch) {
  // The tracks and end_ point into recording_.events, so that vector must stay unchanged as long
  // as the replay lives.
  for (const Event& event : recording_.events) {
    switch (event.kind) {
      case Event::Kind::clock:
        clocks_.events.push_back(&event);
        break;
      case Event::Kind::press:
        presses_.events.push_back(&event);
        break;
      case Event::Kind::woke:
        wokes_.events.push_back(&event);
        break;
      case Event::Kind::key:
        keys_.events.push_back(&event);
        break;
      case Event::Kind::end:
        end_ = &event;
        break;
      case Event::Kind::polls:
        pollBatch_ = event.time;
        break;
    }
  }
}

void Replay::attach(Console& console) {
  console_ = &console;
  console.batchEmptyPolls(pollBatch_);
}

Micros Replay::timeOfDay() {
  const Event* clock = clocks_.front();
  // Once the recorded readings are used up, the last one is repeated.
  if (clock == nullptr) return clocks_.events.empty() ? kNoon : clocks_.events.back()->time;
  ++clocks_.next;
  used(*clock);
  return clock->time;
}

void Replay::used(const Event& event) {
  // Goes by line and not by order of use, so the outcome names the furthest event reached in the
  // file.
  if (lastUsed_ == nullptr || event.line > lastUsed_->line) lastUsed_ = &event;
}

std::string Replay::where(const Event& event) const {
  const std::string when = event.kind == Event::Kind::clock
                               ? std::string("at start-up")
                               : recording::runTimeText(event.time) + " into the run";
  return "event " + std::to_string(event.line - 1) + " (line " + std::to_string(event.line) + ", " +
         when + ")";
}

std::string Replay::byVersion() const {
  return "recorded by zembo-race " + recording_.programVersion;
}

void Replay::diverge(const Event& event, const std::string& what) {
  // Only the first divergence is kept, and none is noted once the replay has stopped. The run
  // itself goes on until the host next asks stopsHere.
  if (divergence_ || stopped_) return;
  divergence_ = "diverged at " + where(event) + ": " + what + "; " + byVersion();
  stopped_ = true;
}

bool Replay::allUsed() const {
  return presses_.done() && wokes_.done() && keys_.done() && clocks_.done();
}

void Replay::looking(std::uint64_t look) {
  if (stopped_) return;
  // At look 8 this is 7: a press noted at 7 is handed over now, while a wake noted at 6 has been
  // missed.
  const std::uint64_t before = look - 1;  // the looks made so far
  if (const Event* woke = wokes_.front(); woke != nullptr && woke->point.looks < before) {
    diverge(*woke, "the run did not wait where the recorded run was woken from a wait");
    return;
  }
  // A key carries the number of the look that took it, a wake the looks made before it, hence <=
  // here and < above.
  if (const Event* key = keys_.front(); key != nullptr && key->point.looks <= before) {
    diverge(*key,
            "the key " + recording::keyText(key->presses.at(0)) + " was not taken where it was");
    return;
  }
  if (end_ != nullptr && end_->point.looks < before) {
    if (end_->end == recording::EndKind::ended) {
      // Ended from outside in a sleep this run did not make: the end is here.
      endReached_ = true;
      used(*end_);
      // This must come before stopped_ is set, since diverge ignores what is found afterwards. The
      // notes are left out at an end from outside; finish compares them when the run ended by
      // itself.
      check(*end_, console_->screen(), false);
      stopped_ = true;
    } else {
      diverge(*end_, "the run went on past the recorded end");
    }
    return;
  }
  while (const Event* press = presses_.front()) {
    if (press->point.looks != before) break;
    ++presses_.next;
    used(*press);
    // A paste of three presses counts as three.
    pressesGiven_ += press->presses.size();
    if (press->paste) {
      console_->pasteKeys(press->presses);
    } else {
      console_->pressKey(press->presses.at(0));
    }
  }
}

void Replay::pressed(std::span<const KeyPress> /*presses*/, bool /*paste*/,
                     const RunPoint& /*point*/, Micros /*now*/) {
  // Only the replay's own presses reach the console (the front end keeps typed keys away).
}

Micros Replay::sleeping(const RunPoint& point, Micros deadline) {
  // Set before every return, because slept hands it back as the moment the sleep ended.
  sleepEnd_ = deadline;
  if (stopped_) return deadline;
  // For a wake noted at 7 looks and 2 sleeps, sleep 1 runs to its deadline, sleep 2 is cut short,
  // and reaching sleep 3 means the wake was missed.
  const Event* woke = wokes_.front();
  if (woke == nullptr || woke->point.looks != point.looks) return deadline;
  if (woke->point.sleeps < point.sleeps) {
    diverge(*woke, "the run did not wait where the recorded run was woken from a wait");
    return deadline;
  }
  if (woke->point.sleeps > point.sleeps) return deadline;
  ++wokes_.next;
  used(*woke);
  // Woken as recorded. The run's clock stands where it stood in the recorded run, so the recorded
  // moment lies within this sleep; a hand-edited one is kept within it.
  const Micros now = console_->runNow();
  // A sleep with no length must leave here: deadline - 1 would lie below now, and std::clamp needs
  // its bounds in order.
  if (deadline <= now) return deadline;
  // With now 1000 and a deadline of 5000, a recorded 3000 stands and 9000 becomes 4999, still
  // short of the deadline.
  sleepEnd_ = std::clamp(woke->time, now, deadline - 1);
  return sleepEnd_;
}

void Replay::check(const Event& event, const ConsoleScreen& screen, bool withNotes) {
  ++screensCompared_;
  if (recording::screenHash(screen) != event.checks.screen) {
    diverge(event, "the screen differs");
  } else if (withNotes && (notes_.count() != event.checks.notes)) {
    diverge(event, "the notes differ: " + std::to_string(notes_.count()) + " queued where " +
                       std::to_string(event.checks.notes) + " were");
  } else if (withNotes && notes_.hash() != event.checks.noteHash) {
    diverge(event, "the notes differ");
  }
}

void Replay::keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen& screen,
                      Micros /*hostNow*/) {
  if (stopped_) return;
  const Event* key = keys_.front();
  if (key == nullptr) {
    // Without an end event the recording has merely run out, which is no divergence.
    if (end_ != nullptr) diverge(*end_, "a key was taken that the recorded run did not take");
    return;
  }
  ++keys_.next;
  // Marked as used even if the comparison below fails, as the run did get this far.
  used(*key);
  if (key->point.looks != look) {
    diverge(*key,
            "the key " + recording::keyText(key->presses.at(0)) + " was taken at another moment");
  } else if (press != key->presses.at(0)) {
    diverge(*key, "the key taken was " + recording::keyText(press) +
                      " where the recorded run took " + recording::keyText(key->presses.at(0)));
  } else {
    check(*key, screen, true);
  }
}

bool Replay::stopsHere() {
  // Takes over what requestStop left; an end or a divergence found earlier keeps its place.
  if (stopRequested_ && !stopped_) {
    userStopped_ = true;
    stopped_ = true;
  }
  if (stopped_) return true;
  const RunPoint point = console_->runPoint();
  // Looks count first, then sleeps: an end at 40 looks and 3 sleeps is reached at 40 and 3, at 40
  // and 4, or at any sleep after look 41.
  if (end_ != nullptr && end_->end == recording::EndKind::ended &&
      (point.looks > end_->point.looks ||
       (point.looks == end_->point.looks && point.sleeps >= end_->point.sleeps))) {
    endReached_ = true;
    used(*end_);
    check(*end_, console_->screen(), false);
    stopped_ = true;
    return true;
  }
  // With every event used, a cut-off recording has nothing left to feed or compare, so the run
  // stops here.
  if (!recording_.complete && allUsed()) {
    cutOff_ = true;
    stopped_ = true;
    return true;
  }
  // The run's clock keeps close to the recorded run's (a little behind it): an event it is still
  // waiting for ten minutes after the recorded one came will not come.
  if (const Event* next = nextEvent();
      next != nullptr && console_->runNow() > next->time + kOverrun) {
    // An event recorded at 30 s is given up once the run's clock has passed 630 s.
    diverge(*next, "the run went on for ten minutes past it without reaching it");
    return true;
  }
  return false;
}

const recording::Event* Replay::nextEvent() const {
  const Event* next = nullptr;
  // Clock readings are left out, since their time is a time of day and stopsHere compares the
  // result with the run's clock. The lowest line is the earliest event.
  for (const Track* track : {&presses_, &wokes_, &keys_}) {
    const Event* front = track->front();
    if (front != nullptr && (next == nullptr || front->line < next->line)) next = front;
  }
  return next != nullptr ? next : end_;
}

ReplayOutcome Replay::finish(recording::EndKind end) {
  using Result = ReplayOutcome::Result;
  // Catches a stop asked for after the last sleep, which stopsHere had no chance to see.
  if (stopRequested_ && !divergence_ && !cutOff_ && !endReached_) userStopped_ = true;
  if (!divergence_ && !userStopped_ && !cutOff_ && !endReached_) {
    // The run ended by itself (or on a usage error): the recording must end the same way there.
    if (end_ == nullptr) {
      if (!recording_.complete && allUsed()) {
        cutOff_ = true;
      } else {
        const Event& last = recording_.events.empty() ? Event{} : recording_.events.back();
        divergence_ =
            "diverged at " + where(last) + ": the run ended before the recording; " + byVersion();
      }
    } else if (end_->end != end || end_->point.looks != console_->runPoint().looks) {
      diverge(*end_, end == recording::EndKind::finished
                         ? "the run ended (Esc at the menu) where the recorded one did not"
                         : "the run ended on a usage error where the recorded one did not");
    } else if (!allUsed()) {
      diverge(*end_, "the run ended before every recorded event was used");
    } else {
      used(*end_);
      // This can still set divergence_, so the outcome is picked only afterwards.
      check(*end_, console_->screen(), true);
    }
  }
  const std::string at = lastUsed_ != nullptr ? where(*lastUsed_) : std::string("its start");
  // The order ranks the findings: a divergence already found outweighs a stop asked for later.
  if (divergence_) {
    outcome_ = {Result::diverged, *divergence_};
  } else if (userStopped_) {
    outcome_ = {Result::stopped, "stopped at " + at + ", not verified"};
  } else if (cutOff_) {
    outcome_ = {Result::cutOff, "verified up to " + at + "; the recording ends there"};
  } else {
    outcome_ = {Result::verified, "verified: " + std::to_string(pressesGiven_) + " key presses, " +
                                      std::to_string(screensCompared_) + " screens and " +
                                      std::to_string(notes_.count()) + " notes compared; " +
                                      byVersion()};
  }
  return *outcome_;
}

}  // namespace zr::frontend
