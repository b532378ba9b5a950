#pragma once
// What the console tells whoever records or replays a run, and how a replay hands its presses back.
//
// A run is reproducible from the presses the console took in, provided each press is placed among
// the game thread's own operations rather than in wall-clock time: the game draws a random number
// per key poll, and a trapped key runs its handler at the next operation that looks for pending
// traps. So the console numbers its looks at the keys (every section of the game's thread that
// reads or changes what a press touches: a key taken, a pending trap looked for, a trap key defined
// or enabled, a typed line begun or ended), and a press is noted, under the keys' lock, with the
// number of looks made before it. Delivered again just before the next look, it gives the same run.
//
// A press also wakes a sleep, and how many looks a wait makes depends on its wake-ups. So the
// console numbers its sleeps as well (the n-th since the last look) and notes each one that ended
// before its deadline; a replay ends that same sleep early, and no other.
//
// While a journal listens the console runs on the run's own clock rather than the host's: it
// starts at 0 and moves only when a sleep ends, to its deadline or to the moment it was woken. So
// every decision the console takes on the time (when empty polls are slept off, whether a wait is
// over, when the sound's queue has room) is the same in the run and in its replay, however late
// the real sleeps ended; the real clock only catches up with the run's clock in each sleep. With an
// audio device the waits on the sound follow the notes as the clock would play them, not the
// device.
//
// No journal, no cost: the console then takes no lock and makes no call for any of this.

#include <cstdint>
#include <span>

#include "console/host.h"
#include "console/key_press.h"

namespace zr {

struct ConsoleScreen;
struct Note;

// Where the game's thread stands among its own operations.
struct RunPoint {
  std::uint64_t looks = 0;   // looks at the keys made so far
  std::uint32_t sleeps = 0;  // sleeps begun since the last look
  bool sleeping = false;     // inside a sleep

  friend bool operator==(const RunPoint&, const RunPoint&) = default;
};

class RunJournal {
 public:
  virtual ~RunJournal() = default;

  // Any thread, under the keys' lock: presses offered to the console (several for a paste), at
  // `point`, the host's clock standing at `now` (counted from the run's start).
  virtual void pressed(std::span<const KeyPress> presses, bool paste, const RunPoint& point,
                       Micros now) = 0;

  // Game thread, outside the keys' lock, just before look number `look` (counted from 1): a replay
  // hands over here, through Console::pressKey or pasteKeys, the presses noted after look - 1.
  virtual void looking(std::uint64_t look) = 0;

  // Game thread: a sleep begins at `point` (its number in point.sleeps) and would last until
  // `deadline` (run's time). Returns when it is to end: the deadline, or for a replay the moment
  // the recorded sleep was woken.
  virtual Micros sleeping(const RunPoint& point, Micros deadline) = 0;

  // Game thread, under the keys' lock: the sleep at `point` ended, the host's clock standing at
  // `hostNow` (counted from the run's start). Returns the run's time it ended at: the deadline, or
  // the moment it was woken (a recorder notes that moment; a replay gives the one it chose).
  virtual Micros slept(const RunPoint& point, Micros deadline, Micros hostNow) = 0;

  // Game thread, under the keys' lock: a press was taken from the key queue at look `look`, the
  // host's clock standing at `hostNow`; the screen as the console holds it then.
  virtual void keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen& screen,
                        Micros hostNow) = 0;

  // Game thread: one of the run's first two readings of the time of day, as the host gave it (the
  // seed reads both). While a journal listens the console asks its host for the time of day only
  // those two times and then carries the second on by the run's clock, so that every wait on the
  // clock lasts the same in the run and in its replay, which gives the same two readings back.
  virtual void clockRead(Micros timeOfDay) = 0;

  // Game thread: a note was queued (in the order the speaker will play them).
  virtual void noteQueued(const Note& note) = 0;
};

}  // namespace zr
