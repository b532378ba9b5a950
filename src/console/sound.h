#pragma once
// Tones and music strings: the state the game's thread (which queues notes) shares with the audio
// thread (which renders them). The player (sound_player.h) and the music-string reader
// (sound_music.h) are pure; the operations and their waits are in sound.cpp.

#include <cstdint>
#include <mutex>
#include <vector>

#include "console/host.h"
#include "console/sound_music.h"
#include "console/sound_player.h"
#include "console/sound_renderer.h"

namespace zr {

struct SoundState {
  // What a waiting game thread waits for; the audio thread wakes it once that holds.
  enum class Wait { nothing, room, nearEnd };

  // Guards the player and the drive state below; the game's thread and the audio thread share them.
  mutable std::mutex mutex;
  NotePlayer player;
  bool deviceDrives = false;
  // Clock drive: the player's tick is sound::ticksAt(host.now()) + clockOffset.
  std::int64_t clockOffset = 0;
  // Device drive: the part of a sound tick rendered so far, in units of 1 / (2048 x sampleRate)
  // tick (a sample adds 1193182 of them).
  std::int64_t tickFraction = 0;
  int fractionRate = 0;
  Wait waiter = Wait::nothing;
  // While a journal listens with the device driving: the same notes as the clock would play them on
  // the run's clock, which the game's waits follow (game thread).
  NotePlayer shadow;

  MusicSettings music;      // game thread only
  SquareRenderer renderer;  // audio thread only

  // Inspection (tests): as the player stood when the game last touched the sound.
  std::vector<Note> queuedNotes() const;
  std::vector<StartedNote> startedNotes() const;
  std::int64_t playerTick() const;
};

}  // namespace zr
