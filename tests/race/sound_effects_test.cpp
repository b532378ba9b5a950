#include "race/sound_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/headless/headless_host.h"
#include "support/notes.h"
#include "support/pc_timer.h"

namespace zr::race {
namespace {

constexpr std::uint16_t kPause = sound::kSilentDivisor;

// A tone as the effect asks for it: the timer's divisor for the frequency and the length in sound
// ticks (clock ticks x 32, rounded).
Note tone(int hertz, std::uint32_t soundTicks) {
  return Note{zr::testing::pc::divisorFor(hertz), soundTicks, 0};
}

// A note of a music string: it sounds for its length less one eighth, then is silent.
Note musicNote(std::uint16_t divisor, std::uint32_t length) {
  return Note{divisor, length - length / 8, static_cast<std::uint16_t>(length / 8)};
}

using testing::show;

enum class Return { atOnce, pacedByTheQueue, whenPlayed };

struct EffectCase {
  const char* name;
  std::function<void(Console&)> play;
  std::vector<Note> audible;  // the notes that sound, in order (pauses of the tunes left out)
  std::int64_t totalTicks;    // every note and pause
  Return returns;
};

std::vector<Note> rising(int from, int to, int step, std::uint32_t ticks) {
  std::vector<Note> notes;
  for (int f = from; step > 0 ? f <= to : f >= to; f += step) notes.push_back(tone(f, ticks));
  return notes;
}

std::vector<Note> farewell() {
  std::vector<Note> notes;
  for (const int start : {400, 300, 200, 100}) {
    const std::vector<Note> run = rising(start, start + 50, 1, 5);  // 0.15 ticks: 4.8, so 5
    notes.insert(notes.end(), run.begin(), run.end());
  }
  notes.push_back(tone(37, 768));  // 24 clock ticks
  return notes;
}

std::int64_t total(const std::vector<Note>& notes) {
  std::int64_t ticks = 0;
  for (const Note& n : notes) ticks += n.length();
  return ticks;
}

// Octave 4 of the music strings: the octave-0 divisors shifted right by 4.
constexpr std::uint16_t kC = 18078 >> 4, kD = 16070 >> 4, kE = 14463 >> 4, kF = 13559 >> 4,
                        kG = 12052 >> 4, kA = 10847 >> 4;

TEST(SoundEffects, EachEffectPlaysItsNotesInOrder) {
  const std::vector<Note> hoofbeats = {tone(500, 16), tone(200, 16)};
  const std::vector<Note> rise = rising(200, 400, 20, 3);    // 0.1 ticks: 3.2, so 3
  const std::vector<Note> fall = rising(400, 200, -10, 22);  // 0.7 ticks: 22.4, so 22
  const std::vector<Note> bye = farewell();
  // Tempo 120: a whole note is 1165 ticks; 1/8 = 145, 1/5 = 233, 1/10 = 116, 1/4 = 291, 1/2 = 582.
  const std::vector<Note> winnerTune = {musicNote(kG, 145), musicNote(kG, 145), musicNote(kG, 145),
                                        musicNote(kG, 233), musicNote(kE, 116), musicNote(kF, 116),
                                        musicNote(kG, 116), musicNote(kE, 116), musicNote(kF, 116),
                                        musicNote(kG, 116), musicNote(kE, 116), musicNote(kF, 116),
                                        musicNote(kG, 1165)};
  const std::vector<Note> brokeTune = {musicNote(kG, 145), musicNote(kG, 145), musicNote(kE, 145),
                                       musicNote(kA, 145), musicNote(kG, 145), musicNote(kE, 291),
                                       musicNote(kF, 145), musicNote(kD, 145), musicNote(kC, 582)};

  const EffectCase cases[] = {
      {"hoofbeats", playHoofbeats, hoofbeats, total(hoofbeats), Return::atOnce},
      {"cash rise", playCashRise, rise, total(rise), Return::atOnce},
      {"cash fall", playCashFall, fall, total(fall), Return::atOnce},
      {"farewell tones", playFarewellTones, bye, total(bye), Return::pacedByTheQueue},
      // The pauses: 116, 97 and 72 ticks.
      {"end-of-race tune", playEndOfRaceTune, winnerTune, 2974, Return::whenPlayed},
      {"all-broke tune", playAllBrokeTune, brokeTune, 1960, Return::whenPlayed},
  };
  ASSERT_EQ(bye.size(), 205u);
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    frontend::HeadlessHost host;
    Console console(host);
    host.attach(console);
    c.play(console);

    const std::vector<Note> left = console.sound().queuedNotes();
    switch (c.returns) {
      case Return::atOnce:
        EXPECT_EQ(host.now(), 0);
        EXPECT_EQ(left.size(), c.audible.size());
        break;
      case Return::pacedByTheQueue:  // back once the last tone is queued; the end still sounds
        EXPECT_GT(host.now(), 0);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left.back(), c.audible.back());
        break;
      case Return::whenPlayed: {  // at most 10 ticks of the last note left
        EXPECT_LE(left.size(), 1u);
        const std::int64_t held =
            console.sound().playerTick() - console.sound().startedNotes().front().start;
        EXPECT_GE(held, c.totalTicks - 10);
        EXPECT_LE(held, c.totalTicks);
        break;
      }
    }

    console.playMusic("MF");  // let whatever is queued start
    std::vector<Note> audible;
    std::int64_t ticks = 0;
    for (const StartedNote& s : console.sound().startedNotes()) {
      EXPECT_EQ(s.start, console.sound().startedNotes().front().start + ticks) << "gapless";
      ticks += s.note.length();
      if (s.note.divisor != kPause) audible.push_back(s.note);
    }
    EXPECT_EQ(audible, c.audible) << "played: " << show(audible);
    EXPECT_EQ(ticks, c.totalTicks);
  }
}

}  // namespace
}  // namespace zr::race
