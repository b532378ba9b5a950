/*
 * Boils the console's screen and the queued notes down to 64-bit hashes, so that a recorded run
 * and its replay can be compared by a few numbers. The screen is hashed afresh at each call, while
 * NoteTally carries its hash on from note to note.
 */
#include "frontend/common/recording_checks.h"

namespace zr::frontend::recording {

namespace {

constexpr std::uint64_t kPrime = 1099511628211ULL;  // FNV-1a 64

class Fnv {
 public:
  explicit Fnv(std::uint64_t hash = 14695981039346656037ULL) : hash_(hash) {}
  void byte(std::uint8_t value) { hash_ = (hash_ ^ value) * kPrime; }
  // Numbers byte by byte, low first, so the hash is the same on every machine.
  void number(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i, value >>= 8) byte(static_cast<std::uint8_t>(value & 0xff));
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_;
};

}  // namespace

// Recorded hashes depend on the order and the byte width of the fields here, so changing either
// makes existing recordings diverge.
std::uint64_t screenHash(const ScreenState& screen) {
  Fnv fnv;
  fnv.byte(static_cast<std::uint8_t>(screen.mode));
  fnv.number(static_cast<std::uint64_t>(screen.width), 1);
  fnv.number(static_cast<std::uint64_t>(screen.cursorRow), 1);
  fnv.number(static_cast<std::uint64_t>(screen.cursorColumn), 1);
  fnv.byte(screen.cursorVisible ? 1 : 0);
  fnv.number(static_cast<std::uint64_t>(screen.border), 1);
  for (const auto& row : screen.cells) {
    for (const Cell& cell : row) {
      fnv.byte(cell.character);
      fnv.byte(cell.attribute);
    }
  }
  for (const std::uint8_t pixel : screen.pixels) fnv.byte(pixel);
  fnv.number(static_cast<std::uint64_t>(screen.background), 1);
  fnv.number(static_cast<std::uint64_t>(screen.palette), 1);
  return fnv.value();
}

void NoteTally::add(const Note& note) {
  // Resuming from the stored hash makes the result cover the whole sequence, order included,
  // without keeping the notes.
  Fnv fnv(hash_);
  fnv.number(note.divisor, 2);
  fnv.number(note.sounding, 4);
  fnv.number(note.silent, 2);
  hash_ = fnv.value();
  ++count_;
}

Checks checksOf(const ScreenState& screen, const NoteTally& notes) {
  return Checks{screenHash(screen), notes.count(), notes.hash()};
}

}  // namespace zr::frontend::recording
