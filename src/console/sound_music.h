#pragma once
// Music strings: the text format of tunes, read into the notes they queue. Reading is a pure
// function of the text and the settings kept from the strings before.

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/sound_player.h"

namespace zr {

namespace sound {
// A whole note at a tempo of one quarter note a minute, in sound ticks (about 240 s); a tempo of T
// quarter notes a minute makes a whole note of kWholeNoteAtTempo1 / T ticks, rounded down.
inline constexpr std::int64_t kWholeNoteAtTempo1 = 139'825;
}  // namespace sound

// Music-string settings, kept from one string to the next.
struct MusicSettings {
  enum class Style { normal, legato, staccato };
  int octave = 4;                                        // 0-6
  int length = 4;                                        // default length 1-64 (4: a quarter note)
  int tempo = 120;                                       // quarter notes per minute, 32-255
  std::int64_t whole = sound::kWholeNoteAtTempo1 / 120;  // a whole note, in sound ticks
  Style style = Style::normal;
  bool foreground = true;
};

// What a music string gives: its notes and pauses in order, the settings after it, and whether it
// was read to its end. A malformed string gives the notes before the fault and the settings as they
// stood there (each note is queued as soon as it has been read, so those still play).
struct MusicRead {
  std::vector<Note> notes;
  MusicSettings settings;
  bool valid = true;
};

MusicRead readMusic(std::string_view text, const MusicSettings& settings);

}  // namespace zr
