// Tones and music strings as the game calls them: beep, tone and playMusic, the waits on the
// player (room in the queue, the end of a tune, the beep's clock ticks) and the two drives of the
// player (the host's clock or the audio device).
#include "console/sound.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"

namespace zr {

std::vector<Note> SoundState::queuedNotes() const {
  std::lock_guard lock(mutex);
  return player.queued();
}

std::vector<StartedNote> SoundState::startedNotes() const {
  std::lock_guard lock(mutex);
  return player.started();
}

std::int64_t SoundState::playerTick() const {
  std::lock_guard lock(mutex);
  return player.now();
}

namespace {

// Clock drive: brings the player up to the time `now`.
void followClock(SoundState& sound, Micros now) {
  if (sound.deviceDrives) return;
  const std::int64_t target = sound::ticksAt(now) + sound.clockOffset;
  if (target > sound.player.now()) sound.player.advance(target - sound.player.now());
}

// The player that follows the clock, brought up to `now`: the speaker's own unless the device
// drives it; then, while a journal listens, its shadow (the waits of a recorded or replayed run go
// by the run's clock, not by the device); otherwise none.
NotePlayer* clockDriven(SoundState& sound, Micros now, bool journaled) {
  if (!sound.deviceDrives) {
    followClock(sound, now);
    return &sound.player;
  }
  if (!journaled) return nullptr;
  const std::int64_t target = sound::ticksAt(now) + sound.clockOffset;
  if (target > sound.shadow.now()) sound.shadow.advance(target - sound.shadow.now());
  return &sound.shadow;
}

std::int64_t ticksToWaitEnd(const NotePlayer& player, SoundState::Wait until) {
  switch (until) {
    case SoundState::Wait::room:
      return player.full() ? player.ticksToNoteEnd() : 0;
    case SoundState::Wait::nearEnd:
      return player.ticksToNearEnd(10);
    case SoundState::Wait::nothing:
      break;
  }
  return 0;
}

// With the device driving, a waiting game thread re-checks at least this often, in case the device
// runs late or a wake-up is lost.
constexpr Micros kDeviceRecheck = 5'000;

constexpr int kBeepClockTicks = 8;
constexpr Note kBeepNote{1492, 144, 0};

}  // namespace

// ---- Console: the waits ----

void Console::queueNote(const Note& note) {
  waitForPlayer(SoundState::Wait::room);
  std::unique_lock lock(sound_.mutex);
  if (clockDriven(sound_, now(), journal_ != nullptr) == &sound_.shadow) {
    sound_.shadow.add(note);
    // The device may play a little behind the run's clock: its queue has room soon. This wait is
    // the host's alone; the run's clock does not move.
    while (sound_.player.full()) {
      lock.unlock();
      host_.sleepUntil(host_.now() + kDeviceRecheck);
      lock.lock();
    }
  }
  // Only the game's thread adds notes, so the room found above is still there.
  if (!sound_.player.playing()) sound_.tickFraction = 0;  // the note starts on a whole tick
  sound_.player.add(note);
  if (journal_ != nullptr) journal_->noteQueued(note);
}

void Console::waitForPlayer(SoundState::Wait until) {
  struct ClearWaiter {
    SoundState& sound;
    ~ClearWaiter() {
      std::lock_guard lock(sound.mutex);
      sound.waiter = SoundState::Wait::nothing;
    }
  } clearWaiter{sound_};

  for (;;) {
    Micros deadline = 0;
    {
      std::lock_guard lock(sound_.mutex);
      const NotePlayer* clock = clockDriven(sound_, now(), journal_ != nullptr);
      const std::int64_t ticks = ticksToWaitEnd(clock != nullptr ? *clock : sound_.player, until);
      if (ticks == 0) return;
      if (clock == nullptr) {
        sound_.waiter = until;
        deadline = now() + std::min(sound::tickStart(ticks), kDeviceRecheck);
      } else {
        deadline = sound::tickStart(clock->now() - sound_.clockOffset + ticks);
      }
    }
    sleepUntil(deadline);
  }
}

void Console::waitClockTicks(int changes) {
  // The count changes on the tick boundaries of the time of day; they are counted on the host's
  // monotonic time, so neither midnight nor a step of the wall clock (summer time ending, a clock
  // correction) stretches or cuts the wait.
  const Micros timeOfDay = this->timeOfDay();
  const Micros deadline = now() + (clockTickStart(clockTicksAt(timeOfDay) + changes) - timeOfDay);
  while (now() < deadline) sleepUntil(deadline);
}

// ---- Console: the operations ----

void Console::beep() {
  queueNote(kBeepNote);
  waitClockTicks(kBeepClockTicks);
}

void Console::tone(Number frequency, Number duration) {
  constexpr double kMaxDuration = 67'108'864;  // 2^26 clock ticks
  const std::int64_t hertz = toWhole(frequency);
  if (hertz < 37 || hertz > 32767 || !(duration >= 0 && duration <= kMaxDuration)) {
    usageError("tone");
  }
  if (duration == 0) {
    std::lock_guard lock(sound_.mutex);
    if (clockDriven(sound_, now(), journal_ != nullptr) == &sound_.shadow) sound_.shadow.stop();
    sound_.player.stop();
    return;
  }
  const std::int64_t ticks =
      std::max<std::int64_t>(1, toWhole(static_cast<double>(duration) * sound::kTicksPerClockTick));
  queueNote(Note{static_cast<std::uint16_t>(sound::kTimerHz / hertz),
                 static_cast<std::uint32_t>(ticks), 0});
}

void Console::playMusic(std::string_view music) {
  const MusicRead read = readMusic(music, sound_.music);
  sound_.music = read.settings;
  for (const Note& note : read.notes) queueNote(note);
  if (!read.valid) usageError("playMusic");
  if (sound_.music.foreground) waitForPlayer(SoundState::Wait::nearEnd);
}

// ---- Console: the two drives ----

bool Console::speakerBusy() const {
  std::lock_guard lock(sound_.mutex);
  return sound_.player.playing();  // notes wait only behind a playing one
}

void Console::useAudioDevice(bool deviceDrivesSpeaker) {
  std::lock_guard lock(sound_.mutex);
  if (deviceDrivesSpeaker == sound_.deviceDrives) return;
  if (deviceDrivesSpeaker) {
    followClock(sound_, now());
    sound_.tickFraction = 0;
    sound_.shadow = sound_.player;
  } else {
    sound_.clockOffset = sound_.player.now() - sound::ticksAt(now());
  }
  sound_.deviceDrives = deviceDrivesSpeaker;
}

void Console::renderAudio(float* out, std::size_t frames, int sampleRate) {
  struct Span {
    std::uint16_t divisor;
    std::size_t frames;
  };
  constexpr std::size_t kMaxSpans = 64;
  Span spans[kMaxSpans];

  while (frames > 0) {
    std::size_t spanCount = 0;
    std::size_t planned = 0;
    bool wake = false;
    {
      std::lock_guard lock(sound_.mutex);
      if (!sound_.deviceDrives || sampleRate <= 0) {
        std::fill(out, out + frames, 0.0F);
        return;
      }
      const std::int64_t perTick = sound::kTimerCountsPerTick * sampleRate;
      if (sampleRate != sound_.fractionRate) {
        if (sound_.fractionRate > 0) {
          sound_.tickFraction = sound_.tickFraction * sampleRate / sound_.fractionRate;
        }
        sound_.fractionRate = sampleRate;
      }
      NotePlayer& player = sound_.player;
      while (planned < frames && spanCount < kMaxSpans) {
        const std::int64_t edge = player.ticksToNextEdge();
        std::size_t length = frames - planned;
        if (edge != NotePlayer::kNever) {
          // The first sample at or after the edge: a sample moves time on by kTimerHz units.
          const std::int64_t toEdge = edge * perTick - sound_.tickFraction;
          const auto samples =
              static_cast<std::size_t>((toEdge + sound::kTimerHz - 1) / sound::kTimerHz);
          length = std::min(length, std::max<std::size_t>(1, samples));
        }
        spans[spanCount++] = {player.divisorNow(), length};
        sound_.tickFraction += static_cast<std::int64_t>(length) * sound::kTimerHz;
        player.advance(sound_.tickFraction / perTick);
        sound_.tickFraction %= perTick;
        planned += length;
      }
      if (sound_.waiter != SoundState::Wait::nothing &&
          ticksToWaitEnd(player, sound_.waiter) == 0) {
        sound_.waiter = SoundState::Wait::nothing;
        wake = true;
      }
    }
    if (wake) host_.wake();
    for (std::size_t i = 0; i < spanCount; ++i) {
      sound_.renderer.render(out, spans[i].frames, sampleRate, spans[i].divisor);
      out += spans[i].frames;
    }
    frames -= planned;
  }
}

}  // namespace zr
