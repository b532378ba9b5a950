#include "console/sound.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace zr {

// ---- Sound ticks ----

namespace sound {

namespace {

constexpr std::int64_t kMicrosPerTickNumerator = kTimerCountsPerTick * 1'000'000;  // / kTimerHz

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
  for (std::size_t i = startCount_ - std::min(startCount_, kLogLength); i < startCount_; ++i) {
    notes.push_back(started_[i % kLogLength]);
  }
  return notes;
}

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

// ---- Music strings ----

namespace {

// Octave-0 divisors of C, C#, D, ... B: a just C major scale on C = 66 Hz, each sharp halfway
// between its neighbours in frequency. Octave n divides them by 2^n.
constexpr std::uint16_t kOctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                                   12761, 12052, 11418, 10847, 10220, 9642};
// Semitones of the letters A-G.
constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

constexpr int kMaxOctave = 6;

[[noreturn]] void musicError() {
  usageError("playMusic");
}

class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}

  // The next character that counts, upper case (0 at the end). Blanks, tabs, line feeds, commas and
  // semicolons are passed over wherever the reader looks.
  char peek() {
    while (pos_ < text_.size() && isSkipped(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
  }
  bool atEnd() {
    peek();
    return pos_ == text_.size();
  }
  char take() {
    const char c = peek();
    if (c != 0) ++pos_;
    return c;
  }

  // A run of decimal digits, if one follows (saturated far above any valid value).
  std::optional<int> number() {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return std::nullopt;
    int value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = std::min(value * 10 + (text_[pos_] - '0'), 1'000'000);
      ++pos_;
    }
    return value;
  }
  int numberIn(int low, int high) {
    const auto value = number();
    if (!value || *value < low || *value > high) musicError();
    return *value;
  }
  // A length 1-64, or the default one when no number follows.
  int lengthOr(int defaultLength) {
    const auto value = number();
    if (!value) return defaultLength;
    if (*value < 1 || *value > 64) musicError();
    return *value;
  }
  int dots() {
    int count = 0;
    while (peek() == '.') {
      ++pos_;
      ++count;
    }
    return count;
  }

 private:
  static bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == ';';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A note or pause of length n (n-th of a whole note) with `dots` dots, in the current style.
Note musicNote(const MusicSettings& music, std::uint16_t divisor, int n, int dots) {
  const std::int64_t base = music.whole / n;
  std::int64_t length = base;
  for (int d = 1; d <= dots && (base >> d) > 0; ++d) length += base >> d;
  const int shift = music.style == MusicSettings::Style::normal ? 3 : 1;
  const std::int64_t silent = music.style == MusicSettings::Style::legato ? 0 : length >> shift;
  return Note{divisor, static_cast<std::uint32_t>(length - silent),
              static_cast<std::uint16_t>(silent)};
}

std::uint16_t pitchDivisor(int octave, int semitone) {
  return static_cast<std::uint16_t>(kOctaveZeroDivisors[semitone] >> octave);
}

// Reads a whole music string, handing every note and pause to `queue` as soon as it has been read.
template <typename Queue>
void readMusic(std::string_view text, MusicSettings& music, Queue&& queue) {
  MusicReader reader(text);
  while (!reader.atEnd()) {
    const char command = reader.take();
    switch (command) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int semitone = kLetterSemitones[command - 'A'];
        const char accidental = reader.peek();
        if (accidental == '#' || accidental == '+' || accidental == '-') {
          reader.take();
          const bool sharp = accidental != '-';
          if ((sharp && (command == 'E' || command == 'B')) ||
              (!sharp && (command == 'F' || command == 'C'))) {
            musicError();
          }
          semitone += sharp ? 1 : -1;
        }
        const int n = reader.lengthOr(music.length);
        queue(musicNote(music, pitchDivisor(music.octave, semitone), n, reader.dots()));
        break;
      }
      case 'P': {
        const int n = reader.lengthOr(music.length);
        queue(musicNote(music, sound::kSilentDivisor, n, reader.dots()));
        break;
      }
      case 'N': {
        const int number = reader.numberIn(0, 84);
        const int dots = reader.dots();
        const std::uint16_t divisor = number == 0
                                          ? sound::kSilentDivisor
                                          : pitchDivisor((number - 1) / 12, (number - 1) % 12);
        queue(musicNote(music, divisor, music.length, dots));
        break;
      }
      case 'L':
        music.length = reader.numberIn(1, 64);
        break;
      case 'O':
        music.octave = reader.numberIn(0, kMaxOctave);
        break;
      case '>':
        music.octave = std::min(music.octave + 1, kMaxOctave);
        break;
      case '<':
        music.octave = std::max(music.octave - 1, 0);
        break;
      case 'T':
        music.tempo = reader.numberIn(32, 255);
        music.whole = 139'825 / music.tempo;
        break;
      case 'M':
        switch (reader.take()) {
          case 'N':
            music.style = MusicSettings::Style::normal;
            break;
          case 'L':
            music.style = MusicSettings::Style::legato;
            break;
          case 'S':
            music.style = MusicSettings::Style::staccato;
            break;
          case 'F':
            music.foreground = true;
            break;
          case 'B':
            music.foreground = false;
            break;
          default:
            musicError();
        }
        break;
      default:  // X included: the layer has no strings to play by reference
        musicError();
    }
  }
}

// Clock drive: brings the player up to the host's time.
void followClock(SoundState& sound, Host& host) {
  if (sound.deviceDrives) return;
  const std::int64_t target = sound::ticksAt(host.now()) + sound.clockOffset;
  if (target > sound.player.now()) sound.player.advance(target - sound.player.now());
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
  std::lock_guard lock(sound_.mutex);
  followClock(sound_, host_);
  // Only the game's thread adds notes, so the room found above is still there.
  if (!sound_.player.playing()) sound_.tickFraction = 0;  // the note starts on a whole tick
  sound_.player.add(note);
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
      followClock(sound_, host_);
      const std::int64_t ticks = ticksToWaitEnd(sound_.player, until);
      if (ticks == 0) return;
      if (sound_.deviceDrives) {
        sound_.waiter = until;
        deadline = host_.now() + std::min(sound::tickStart(ticks), kDeviceRecheck);
      } else {
        deadline = sound::tickStart(sound_.player.now() - sound_.clockOffset + ticks);
      }
    }
    sleepUntil(deadline);
  }
}

void Console::waitClockTicks(int changes) {
  // The count changes on the tick boundaries of the time of day; they are counted on the host's
  // monotonic time, so neither midnight nor a step of the wall clock (summer time ending, a clock
  // correction) stretches or cuts the wait.
  const Micros timeOfDay = host_.timeOfDay();
  const Micros deadline =
      host_.now() + (clockTickStart(clockTicksAt(timeOfDay) + changes) - timeOfDay);
  while (host_.now() < deadline) sleepUntil(deadline);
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
    followClock(sound_, host_);
    sound_.player.stop();
    return;
  }
  const std::int64_t ticks =
      std::max<std::int64_t>(1, toWhole(static_cast<double>(duration) * sound::kTicksPerClockTick));
  queueNote(Note{static_cast<std::uint16_t>(sound::kTimerHz / hertz),
                 static_cast<std::uint32_t>(ticks), 0});
}

void Console::playMusic(std::string_view music) {
  readMusic(music, sound_.music, [this](const Note& note) { queueNote(note); });
  if (sound_.music.foreground) waitForPlayer(SoundState::Wait::nearEnd);
}

// ---- Console: the two drives ----

void Console::useAudioDevice(bool deviceDrivesSpeaker) {
  std::lock_guard lock(sound_.mutex);
  if (deviceDrivesSpeaker == sound_.deviceDrives) return;
  if (deviceDrivesSpeaker) {
    followClock(sound_, host_);
    sound_.tickFraction = 0;
  } else {
    sound_.clockOffset = sound_.player.now() - sound::ticksAt(host_.now());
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
