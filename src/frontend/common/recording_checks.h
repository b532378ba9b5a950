#pragma once
// The checks a recording holds, taken on the game's thread: a hash of the screen as the console
// holds it (what a person sees: mode, cells, pixels, colours, cursor) and a running hash of the
// notes as they were queued (divisor, sounding and silent length; no times, which follow sleeps and
// the audio device).

#include <cstdint>

#include "console/screen_state.h"
#include "console/sound_player.h"
#include "frontend/common/recording.h"

namespace zr::frontend::recording {

std::uint64_t screenHash(const ScreenState& screen);

class NoteTally {
 public:
  void add(const Note& note);
  std::uint64_t count() const { return count_; }
  std::uint64_t hash() const { return hash_; }

 private:
  std::uint64_t count_ = 0;
  std::uint64_t hash_ = 14695981039346656037ULL;  // FNV-1a's offset basis
};

// The checks of a moment: this screen and the notes so far.
Checks checksOf(const ScreenState& screen, const NoteTally& notes);

}  // namespace zr::frontend::recording
