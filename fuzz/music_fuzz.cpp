// Music strings: readMusic on any text gives notes of the scale's pitches and of lengths a tune can
// have, keeps its settings in their ranges and reads upper and lower case alike; playMusic on a
// headless console queues exactly the notes readMusic read, in order, ends in a usage error exactly
// when the string is malformed, never lets more than 32 notes wait, never moves virtual time or the
// player's time backwards and, on the host's clock, plays the notes without a gap and returns from
// a foreground tune with at most 10 sound ticks of it left, and from a background one without
// waiting except for room in the queue. A tune past the host's time limit ends in ProgramExit.
//
// Input: a flag byte (bit 0: an audio device drives the player instead of the host's clock; bit 1:
// a long time limit, ten virtual minutes instead of twenty seconds; bit 2: the device changes its
// sample rate with every string), a byte choosing the device's sample rate, then music strings
// separated by '|', played one after another.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checked_console.h"
#include "console/sound_music.h"
#include "fuzz_checks.h"

namespace {

using zr::MusicSettings;
using zr::Note;
using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 512;
constexpr std::size_t kMaxStrings = 24;
constexpr int kSampleRates[] = {1, 50, 4000, 8000, 11025, 22050};
constexpr zr::Micros kSecond = 1'000'000;

bool isScaleDivisor(std::uint16_t divisor) {
  constexpr std::uint16_t kOctaveZero[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                             12761, 12052, 11418, 10847, 10220, 9642};
  if (divisor == zr::sound::kSilentDivisor) return true;
  for (const std::uint16_t d : kOctaveZero) {
    for (int octave = 0; octave <= 6; ++octave) {
      if (divisor == d >> octave) return true;
    }
  }
  return false;
}

void checkSettings(const MusicSettings& m, std::string_view text) {
  check(m.octave >= 0 && m.octave <= 6 && m.length >= 1 && m.length <= 64 && m.tempo >= 32 &&
            m.tempo <= 255 && m.whole == 139'825 / m.tempo,
        "music settings stay in their ranges", [&] { return "\"" + shown(text) + "\""; });
}

void checkNotes(const std::vector<Note>& notes, std::string_view text) {
  // A whole note lasts 548 to 4369 ticks; a 64th of the shortest is 8, dots add less than as much
  // again.
  for (const Note& n : notes) {
    const std::int64_t length = n.length();
    const auto detail = [&] {
      return "\"" + shown(text) + "\" gave divisor " + std::to_string(n.divisor) + ", " +
             std::to_string(n.sounding) + " + " + std::to_string(n.silent) + " ticks";
    };
    check(isScaleDivisor(n.divisor), "notes are pitches of the scale or silence", detail);
    check(n.sounding >= 1 && length >= 8 && length < 2 * 4369, "note lengths are a tune's", detail);
    check(n.silent == 0 || n.silent == length >> 3 || n.silent == length >> 1,
          "the silent part is none, an eighth or a half of the note", detail);
  }
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool sameRead(const zr::MusicRead& a, const zr::MusicRead& b) {
  const MusicSettings &x = a.settings, &y = b.settings;
  return a.notes == b.notes && a.valid == b.valid && x.octave == y.octave && x.length == y.length &&
         x.tempo == y.tempo && x.whole == y.whole && x.style == y.style &&
         x.foreground == y.foreground;
}

// Every note handed to the player so far, in order: those it started, then those still waiting.
std::vector<Note> notesGiven(const zr::SoundState& sound) {
  std::vector<Note> notes;
  for (const zr::StartedNote& s : sound.startedNotes()) notes.push_back(s.note);
  const std::vector<Note> queued = sound.queuedNotes();
  if (!queued.empty()) notes.insert(notes.end(), queued.begin() + 1, queued.end());
  return notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxInput);
  const std::uint8_t flags = bytes.byte();
  const bool device = (flags & 1) != 0;
  const bool changingRate = (flags & 4) != 0;
  std::size_t rateChoice = bytes.byte();
  std::vector<std::string_view> strings = zr::fuzz::split(bytes.rest(), '|');
  if (strings.size() > kMaxStrings) strings.resize(kMaxStrings);

  // A device renders every sample, so its runs are kept short.
  const zr::Micros limit = device ? 3 * kSecond : (flags & 2) != 0 ? 600 * kSecond : 20 * kSecond;
  zr::fuzz::CheckedConsole checked(limit);
  zr::Console& console = checked.console;
  const auto rate = [&] { return kSampleRates[rateChoice % std::size(kSampleRates)]; };
  if (device) checked.host.driveAudio(console, rate());
  checked.host.beforeSleep = [&] {
    if (console.sound().music.foreground) return;
    check(console.sound().queuedNotes().size() == zr::sound::kQueueCapacity + 1,
          "a background tune waits only for room in the queue");
  };

  std::vector<Note> expected;
  MusicSettings settings;
  bool ended = false;
  for (const std::string_view text : strings) {
    const zr::MusicRead read = zr::readMusic(text, settings);
    checkSettings(read.settings, text);
    checkNotes(read.notes, text);
    check(sameRead(read, zr::readMusic(upperCase(text), settings)),
          "music strings read upper and lower case alike",
          [&] { return "\"" + shown(text) + "\""; });
    expected.insert(expected.end(), read.notes.begin(), read.notes.end());
    settings = read.settings;

    if (device && changingRate) {
      ++rateChoice;
      checked.host.driveAudio(console, rate());
    }
    bool refused = false;
    try {
      console.playMusic(text);
    } catch (const zr::UsageError& error) {
      refused = true;
      check(error.code == 5 && error.location == "playMusic", "a bad music string is error 5");
    } catch (const zr::ProgramExit&) {
      ended = true;  // the host's time limit: the program ends here
      break;
    }
    check(refused == !read.valid, "playMusic refuses exactly the malformed strings",
          [&] { return "\"" + shown(text) + "\""; });
    if (!device && read.valid && read.settings.foreground) {
      const std::vector<zr::StartedNote> started = console.sound().startedNotes();
      const std::size_t queued = console.sound().queuedNotes().size();
      const std::int64_t left = queued == 0 ? 0
                                            : started.back().start + started.back().note.length() -
                                                  console.sound().playerTick();
      check(queued <= 1 && left <= 10, "a foreground tune returns with at most 10 ticks left",
            [&] { return std::to_string(queued) + " notes, " + std::to_string(left) + " ticks"; });
    }
  }

  const std::vector<Note> given = notesGiven(console.sound());
  const bool prefix =
      given.size() <= expected.size() && std::equal(given.begin(), given.end(), expected.begin());
  check(prefix && (ended || given.size() == expected.size()),
        "the player gets exactly the notes read, in order", [&] {
          return std::to_string(given.size()) + " notes given, " + std::to_string(expected.size()) +
                 " read";
        });
  if (!device) {
    const std::vector<zr::StartedNote> started = console.sound().startedNotes();
    for (std::size_t i = 1; i < started.size(); ++i) {
      check(started[i].start == started[i - 1].start + started[i - 1].note.length(),
            "each note starts where the one before ends", [&] {
              return "note " + std::to_string(i) + " starts at tick " +
                     std::to_string(started[i].start);
            });
    }
  }
  return 0;
}
