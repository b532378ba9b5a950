#pragma once
// The note player: a pure state machine over sound ticks of 2048 / 1193182 s. It is moved on either
// by the host's clock (no audio device; tests on virtual time) or by the samples the audio device
// asks for. Note edges fall on whole sound ticks, so every note starts exactly where the previous
// one ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "console/host.h"

namespace zr {

namespace sound {

inline constexpr std::int64_t kTimerHz = 1'193'182;
inline constexpr std::int64_t kTimerCountsPerTick = 2048;  // one sound tick
inline constexpr std::int64_t kTicksPerClockTick = 32;
inline constexpr std::uint16_t kSilentDivisor = 36;  // about 33 kHz: nothing to hear
inline constexpr std::size_t kQueueCapacity = 32;    // notes waiting behind the one playing

// Whole sound ticks elapsed at `time` microseconds, and the first microsecond of tick `tick`.
std::int64_t ticksAt(Micros time);
Micros tickStart(std::int64_t tick);

}  // namespace sound

// A note as the player takes it: `divisor` sounds for `sounding` ticks, then `silent` ticks of
// silence.
struct Note {
  std::uint16_t divisor = 0;
  std::uint32_t sounding = 1;  // at least 1
  std::uint16_t silent = 0;

  std::int64_t length() const { return std::int64_t{sounding} + silent; }
  friend bool operator==(const Note&, const Note&) = default;
};

// A note the player has started, and the sound tick it started on.
struct StartedNote {
  Note note;
  std::int64_t start = 0;
  friend bool operator==(const StartedNote&, const StartedNote&) = default;
};

class NotePlayer {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  static constexpr std::size_t kLogLength = 1024;  // started notes kept for inspection

  std::int64_t now() const { return now_; }
  bool playing() const { return playing_; }
  bool full() const { return count_ == sound::kQueueCapacity; }
  std::size_t waiting() const { return count_; }

  // Queues a note (the queue must not be full); a silent player starts it at once.
  void add(const Note& note);
  // Silences the playing note and empties the queue.
  void stop();
  // Moves time on by `ticks`, taking the next note each time one ends.
  void advance(std::int64_t ticks);

  // The divisor sounding now: the playing note's, during its sounding part; 0 in silence.
  std::uint16_t divisorNow() const;
  // Ticks until the player itself next changes what sounds (a sounding part or a note ends).
  std::int64_t ticksToNextEdge() const;
  // Ticks until the playing note ends and the next one is taken (kNever when nothing plays).
  std::int64_t ticksToNoteEnd() const;
  // Ticks until no note waits and the playing one has at most `margin` ticks left (0 if so now).
  std::int64_t ticksToNearEnd(std::int64_t margin) const;

  // Inspection: the playing note followed by the waiting ones, and the notes started most recently.
  std::vector<Note> queued() const;
  std::vector<StartedNote> started() const;

 private:
  void startNext();
  void start(const Note& note);

  std::int64_t now_ = 0;
  bool playing_ = false;
  Note current_;
  std::int64_t elapsed_ = 0;  // ticks of the current note played
  std::array<Note, sound::kQueueCapacity> waiting_{};
  std::size_t head_ = 0, count_ = 0;  // ring buffer
  std::array<StartedNote, kLogLength> started_{};
  std::size_t startCount_ = 0;  // notes started in all; the log holds the last kLogLength
};

}  // namespace zr
