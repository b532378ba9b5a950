#pragma once
// Notes as the sound tests read them: as readable text for their messages ("{divisor, sounding,
// silent} "), every note handed to the player, and the beeps among those started.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "console/sound.h"
#include "console/sound_player.h"
#include "support/pc_timer.h"

namespace zr {

// How GoogleTest prints a Note in a failed expectation.
inline void PrintTo(const Note& n, std::ostream* out) {
  *out << "{" << n.divisor << ", " << n.sounding << ", " << n.silent << "}";
}

namespace testing {

inline std::string show(const Note& n) {
  return "{" + std::to_string(n.divisor) + ", " + std::to_string(n.sounding) + ", " +
         std::to_string(n.silent) + "}";
}

inline std::string show(const std::vector<Note>& notes) {
  std::string text;
  for (const Note& n : notes) text += show(n) + " ";
  return text;
}

// The note a beep plays.
inline constexpr Note kBeep{pc::kBeepDivisor, pc::kBeepSoundTicks, 0};

// Every note the player has been handed since its log began: those started, then those still
// waiting (the queue's list begins with the playing note, which is also the last started).
inline std::vector<Note> notesHanded(const NotePlayer& player) {
  std::vector<Note> notes;
  for (const StartedNote& started : player.started()) notes.push_back(started.note);
  const std::vector<Note> queued = player.queued();
  const auto waiting = queued.end() - static_cast<std::ptrdiff_t>(player.waiting());
  notes.insert(notes.end(), waiting, queued.end());
  return notes;
}

// The same, read under the sound's lock, which the audio thread shares.
inline std::vector<Note> notesHanded(const SoundState& sound) {
  const std::lock_guard lock(sound.mutex);
  return notesHanded(sound.player);
}

// How many beeps the player has started.
inline int beepCount(const SoundState& sound) {
  const std::vector<StartedNote> started = sound.startedNotes();
  return static_cast<int>(std::count_if(started.begin(), started.end(),
                                        [](const StartedNote& s) { return s.note == kBeep; }));
}

}  // namespace testing
}  // namespace zr
