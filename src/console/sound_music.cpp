#include "console/sound_music.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zr {

namespace {

// Octave-0 divisors of C, C#, D, ... B: a just C major scale on C = 66 Hz, each sharp halfway
// between its neighbours in frequency. Octave n divides them by 2^n.
constexpr std::uint16_t kOctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                                   12761, 12052, 11418, 10847, 10220, 9642};
// Semitones of the letters A-G.
constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

constexpr int kMaxOctave = 6;

// Thrown by the reader at a malformed command; readMusic turns it into an invalid result.
struct MalformedMusic {};

[[noreturn]] void musicError() {
  throw MalformedMusic{};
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
void readCommands(std::string_view text, MusicSettings& music, std::vector<Note>& queue) {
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
        queue.push_back(musicNote(music, pitchDivisor(music.octave, semitone), n, reader.dots()));
        break;
      }
      case 'P': {
        const int n = reader.lengthOr(music.length);
        queue.push_back(musicNote(music, sound::kSilentDivisor, n, reader.dots()));
        break;
      }
      case 'N': {
        const int number = reader.numberIn(0, 84);
        const int dots = reader.dots();
        const std::uint16_t divisor = number == 0
                                          ? sound::kSilentDivisor
                                          : pitchDivisor((number - 1) / 12, (number - 1) % 12);
        queue.push_back(musicNote(music, divisor, music.length, dots));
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
        music.whole = sound::kWholeNoteAtTempo1 / music.tempo;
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

}  // namespace

MusicRead readMusic(std::string_view text, const MusicSettings& settings) {
  MusicRead read;
  read.settings = settings;
  try {
    readCommands(text, read.settings, read.notes);
  } catch (const MalformedMusic&) {
    read.valid = false;
  }
  return read;
}

}  // namespace zr
