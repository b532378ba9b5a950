/*
 * Converts between microseconds and sound ticks, and plays queued notes one after another in tick
 * time. add() starts a note at once when nothing plays and otherwise puts it in a ring buffer;
 * advance() moves time on and takes the next note where one ends. Nothing here locks, so sound.cpp
 * holds SoundState's mutex around its calls.
 */
#include "console/sound_player.h"

#include <algorithm>

namespace zr {

// ---- Sound ticks ----

namespace sound {

namespace {

constexpr std::int64_t kMicrosPerTickNumerator = kTimerCountsPerTick * 1'000'000;  // / kTimerHz

// Rounds towards minus infinity, where plain division rounds towards zero: -1 by 2048 gives -1.
// The rest is then never negative, even for times before zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// Split into whole and partial periods so that no product overflows, whatever the time base.
std::int64_t ticksAt(Micros time) {
  const std::int64_t periods = floorDiv(time, kMicrosPerTickNumerator);
  const std::int64_t rest = time - periods * kMicrosPerTickNumerator;
  return periods * kTimerHz + rest * kTimerHz / kMicrosPerTickNumerator;
}

Micros tickStart(std::int64_t tick) {
  const std::int64_t periods = floorDiv(tick, kTimerHz);
  const std::int64_t rest = tick - periods * kTimerHz;
  // Rounded up so that ticksAt() gives this tick back: tick 1 begins at about 1716.4 us, and 1717
  // gives 1 where 1716 gives 0.
  return periods * kMicrosPerTickNumerator +
         (rest * kMicrosPerTickNumerator + kTimerHz - 1) / kTimerHz;
}

}  // namespace sound

// ---- The player ----

void NotePlayer::start(const Note& note) {
  playing_ = true;
  current_ = note;
  elapsed_ = 0;
  started_[startCount_++ % kLogLength] = {note, now_};
}

void NotePlayer::startNext() {
  if (count_ == 0) {
    playing_ = false;
    return;
  }
  const Note next = waiting_[head_];
  head_ = (head_ + 1) % waiting_.size();
  --count_;
  start(next);
}

void NotePlayer::add(const Note& note) {
  if (!playing_) {
    start(note);
    return;
  }
  waiting_[(head_ + count_) % waiting_.size()] = note;
  ++count_;
}

void NotePlayer::stop() {
  playing_ = false;
  count_ = 0;
}

void NotePlayer::advance(std::int64_t ticks) {
  while (ticks > 0) {
    if (!playing_) {
      now_ += ticks;
      return;
    }
    const std::int64_t left = current_.length() - elapsed_;
    if (ticks < left) {
      elapsed_ += ticks;
      now_ += ticks;
      return;
    }
    ticks -= left;
    // Must come before startNext(), since start() logs now_ as the next note's first tick.
    now_ += left;
    startNext();
  }
}

std::uint16_t NotePlayer::divisorNow() const {
  return playing_ && elapsed_ < current_.sounding ? current_.divisor : 0;
}

std::int64_t NotePlayer::ticksToNextEdge() const {
  if (!playing_) return kNever;
  if (elapsed_ < current_.sounding) return current_.sounding - elapsed_;
  return current_.length() - elapsed_;
}

std::int64_t NotePlayer::ticksToNoteEnd() const {
  return playing_ ? current_.length() - elapsed_ : kNever;
}

std::int64_t NotePlayer::ticksToNearEnd(std::int64_t margin) const {
  if (!playing_) return 0;
  std::int64_t total = current_.length() - elapsed_;
  for (std::size_t i = 0; i < count_; ++i)
    total += waiting_[(head_ + i) % waiting_.size()].length();
  std::int64_t ticks = total - margin;
  if (count_ > 0) {  // the last note must have been taken, however short it is
    const Note& last = waiting_[(head_ + count_ - 1) % waiting_.size()];
    // With margin 10, 5 ticks left and one waiting note of 4, total - margin is -1; this raises it
    // to 5, when that note is taken.
    ticks = std::max(ticks, total - last.length());
  }
  return std::max<std::int64_t>(0, ticks);
}

std::vector<Note> NotePlayer::queued() const {
  std::vector<Note> notes;
  if (playing_) notes.push_back(current_);
  for (std::size_t i = 0; i < count_; ++i) notes.push_back(waiting_[(head_ + i) % waiting_.size()]);
  return notes;
}

std::vector<StartedNote> NotePlayer::started() const {
  std::vector<StartedNote> notes;
  // After 1500 starts this runs from 476 to 1499, oldest first; min() keeps the unsigned
  // difference from wrapping while the log is not yet full.
  for (std::size_t i = startCount_ - std::min(startCount_, kLogLength); i < startCount_; ++i) {
    notes.push_back(started_[i % kLogLength]);
  }
  return notes;
}

}  // namespace zr
