#include "console/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"
#include "support/notes.h"
#include "support/pc_timer.h"

namespace zr {
namespace {

using sound::tickStart;
using testing::show;
namespace pc = testing::pc;

// The notes started so far, each expected to start where the previous one ended.
std::vector<Note> playedGapless(const Console& console, std::int64_t firstStart = 0) {
  std::vector<Note> notes;
  std::int64_t next = firstStart;
  for (const StartedNote& started : console.sound().startedNotes()) {
    EXPECT_EQ(started.start, next) << "note " << notes.size() << " " << show(started.note);
    next = started.start + started.note.length();
    notes.push_back(started.note);
  }
  return notes;
}

class SoundTest : public ::testing::Test {
 protected:
  // Waits until the queue has (almost) played out; whatever was queued has then started.
  void drain() { console.playMusic("MF"); }

  frontend::HeadlessHost host;
  Console console{host};
};

// ---- Sound ticks ----

TEST(SoundTicks, TickStartIsTheFirstMicrosecondOfItsTick) {
  for (const std::int64_t tick :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{2974}, pc::kTimerHz,
        std::int64_t{5'000'000'000'000}, std::int64_t{-3}}) {
    const Micros start = tickStart(tick);
    EXPECT_EQ(sound::ticksAt(start), tick) << tick;
    EXPECT_EQ(sound::ticksAt(start - 1), tick - 1) << tick;
  }
  EXPECT_EQ(tickStart(pc::kTimerHz), 2'048'000'000);  // the timer's rate in ticks: 2048 s exactly
  EXPECT_EQ(tickStart(1), 1717);                      // 1716.4 us
}

// The console's timer and beep are the PC's.
TEST(PcTimer, TheConsoleCountsAtTheTimersRateAndBeepsThePcsBeep) {
  EXPECT_EQ(sound::kTimerHz, pc::kTimerHz);
  frontend::HeadlessHost host;
  Console console(host);
  console.beep();
  const Note beep = console.sound().startedNotes().back().note;
  EXPECT_EQ(beep.divisor, pc::kBeepDivisor);
  EXPECT_EQ(beep.sounding, pc::kBeepSoundTicks);
  EXPECT_EQ(beep.silent, 0);
}

// ---- The player ----

TEST(NotePlayer, PlaysNotesBackToBackAndSilentParts) {
  NotePlayer player;
  player.add({100, 3, 2});
  player.add({200, 4, 0});
  const std::uint16_t expected[] = {100, 100, 100, 0, 0, 200, 200, 200, 200, 0};
  for (std::size_t tick = 0; tick < std::size(expected); ++tick) {
    EXPECT_EQ(player.divisorNow(), expected[tick]) << "tick " << tick;
    player.advance(1);
  }
  EXPECT_FALSE(player.playing());
  ASSERT_EQ(player.started().size(), 2u);
  EXPECT_EQ(player.started()[1].start, 5);
}

TEST(NotePlayer, KeepsTheLastStartedNotes) {
  NotePlayer player;
  for (std::uint16_t i = 0; i < NotePlayer::kLogLength + 6; ++i) {
    player.add({static_cast<std::uint16_t>(100 + i), 1, 0});
    player.advance(1);
  }
  const auto started = player.started();
  ASSERT_EQ(started.size(), NotePlayer::kLogLength);
  EXPECT_EQ(started.front(), (StartedNote{{106, 1, 0}, 6}));
  EXPECT_EQ(started.back().start, static_cast<std::int64_t>(NotePlayer::kLogLength + 5));
}

TEST(NotePlayer, WaitTimes) {
  NotePlayer player;
  EXPECT_EQ(player.ticksToNearEnd(10), 0);
  EXPECT_EQ(player.ticksToNoteEnd(), NotePlayer::kNever);
  player.add({100, 50, 10});
  player.add({200, 30, 0});
  player.add({300, 4, 0});  // shorter than the margin: the wait ends when it is taken
  player.advance(5);
  EXPECT_EQ(player.ticksToNextEdge(), 45);
  EXPECT_EQ(player.ticksToNoteEnd(), 55);
  EXPECT_EQ(player.ticksToNearEnd(10), 55 + 30);
  player.stop();
  EXPECT_FALSE(player.playing());
  EXPECT_TRUE(player.queued().empty());
}

// ---- tone ----

TEST_F(SoundTest, HoofbeatsQueueAndReturnAtOnceThenPlayGapless) {
  console.tone(500, 0.5F);
  console.tone(200, 0.5F);
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(show(console.sound().queuedNotes()), "{2386, 16, 0} {5965, 16, 0} ");
  drain();
  EXPECT_EQ(show(playedGapless(console)), "{2386, 16, 0} {5965, 16, 0} ");
}

TEST_F(SoundTest, ToneDurationsInSoundTicks) {
  const struct {
    Number duration;
    std::uint32_t ticks;
  } cases[] = {
      {0.15F, 5},
      {0.1F, 3},
      {0.7F, 22},
      {0.5F, 16},
      {24, 768},
      {4.5F, 144},
      {0.01F, 1},                       // at least one tick
      {67'108'864.0F, 2'147'483'648u},  // 2^26 clock ticks
  };
  for (const auto& c : cases) {
    console.tone(400, c.duration);
    EXPECT_EQ(console.sound().queuedNotes().back(), (Note{2982, c.ticks, 0})) << c.duration;
    console.tone(400, 0);
  }
}

TEST_F(SoundTest, ToneFrequencyGivesTheTimerDivisor) {
  const struct {
    Number frequency;
    std::uint16_t divisor;
  } cases[] = {{37, 32248}, {100, 11931}, {450, 2651}, {800, 1491}, {32767, 36}, {37.4F, 32248}};
  for (const auto& c : cases) {
    console.tone(c.frequency, 1);
    EXPECT_EQ(console.sound().queuedNotes().back().divisor, c.divisor) << c.frequency;
    console.tone(c.frequency, 0);
  }
}

TEST_F(SoundTest, DurationZeroSilencesAtOnceAndEmptiesTheQueue) {
  // Two 320-tick tones; stopped in the first one, or in the second one: what played before the
  // stop stays played.
  const struct {
    Number waitSeconds;
    std::size_t startedBeforeStop;
  } cases[] = {{0.1F, 1}, {1, 2}};
  for (const auto& c : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    caseConsole.tone(500, 10);
    caseConsole.tone(600, 10);
    caseConsole.waitSeconds(c.waitSeconds);
    caseConsole.tone(37, 0);
    EXPECT_TRUE(caseConsole.sound().queuedNotes().empty()) << c.waitSeconds;
    const Micros stopped = caseHost.now();
    caseConsole.tone(300, 1);  // starts at once
    const auto started = caseConsole.sound().startedNotes();
    ASSERT_EQ(started.size(), c.startedBeforeStop + 1) << c.waitSeconds;
    EXPECT_EQ(started.back().start, sound::ticksAt(stopped)) << c.waitSeconds;
  }
}

TEST_F(SoundTest, ToneArgumentsOutOfRangeAreUsageErrors) {
  const struct {
    Number frequency, duration;
  } cases[] = {
      {36, 1},
      {32768, 1},
      {-500, 1},
      {500, -0.01F},
      {500, 67'108'872.0F},  // the float after 2^26
      {500, std::numeric_limits<float>::quiet_NaN()},
      {36, 0},
      {36.5F, 1},  // rounds to 36 (halves to even)
  };
  for (const auto& c : cases) {
    try {
      console.tone(c.frequency, c.duration);
      ADD_FAILURE() << c.frequency << " " << c.duration;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message(), "Error 5 at pgm-ctr:tone");
    }
  }
  EXPECT_TRUE(console.sound().queuedNotes().empty());
}

// ---- The queue ----

TEST_F(SoundTest, AddingToAFullQueueWaitsUntilThePlayingNoteEnds) {
  console.tone(1000, 1);  // 32 ticks, playing
  for (int i = 0; i < 32; ++i) console.tone(400, 0.15F);
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(console.sound().queuedNotes().size(), 33u);

  console.tone(2000, 0.15F);
  EXPECT_EQ(host.now(), tickStart(32));
  const auto queued = console.sound().queuedNotes();
  ASSERT_EQ(queued.size(), 33u);
  EXPECT_EQ(queued.front(), (Note{2982, 5, 0}));
  EXPECT_EQ(queued.back(), (Note{596, 5, 0}));

  console.tone(2000, 0.15F);  // the next one waits for the next 5-tick note
  EXPECT_EQ(host.now(), tickStart(37));
}

TEST_F(SoundTest, FarewellSweepIsPacedByTheQueue) {
  for (int start = 400; start >= 100; start -= 100) {
    for (int f = start; f <= start + 50; ++f) console.tone(static_cast<Number>(f), 0.15F);
  }
  console.tone(37, 24);
  // 204 five-tick tones; the last call returns once 32 notes wait behind the playing one.
  EXPECT_EQ(host.now(), tickStart((204 - 32) * 5));
  drain();
  const auto played = playedGapless(console);
  ASSERT_EQ(played.size(), 205u);
  EXPECT_EQ(played.back(), (Note{32248, 768, 0}));
}

// ---- beep ----

TEST_F(SoundTest, BeepHoldsTheGameForEightClockTicks) {
  for (const Micros at : {Micros{0}, Micros{123'456}}) {
    console.waitSeconds(static_cast<Number>(at) / 1e6F);
    const std::int64_t before = clockTicksAt(host.timeOfDay());
    console.beep();
    EXPECT_EQ(clockTicksAt(host.timeOfDay()), before + 8) << at;
    EXPECT_EQ(clockTicksAt(host.timeOfDay() - 1), before + 7) << at;
    EXPECT_EQ(console.sound().startedNotes().back().note, testing::kBeep) << at;
  }
}

TEST(Beep, WaitsEightClockTicksAcrossMidnight) {
  // Started shortly before midnight: the wait goes on counting into the new day.
  for (const Micros before : {Micros{100'000}, Micros{1}, Micros{420'000}}) {
    const Micros start = kMicrosPerDay - before;
    frontend::HeadlessHost host(start);
    Console console(host);
    console.beep();
    EXPECT_EQ(host.now(), clockTickStart(clockTicksAt(start) + 8) - start) << before;
    EXPECT_GE(host.now(), 384'000) << before;
    EXPECT_LE(host.now(), 440'000) << before;
  }
}

// The wall clock is set forward or back by `step` once the virtual time reaches `at`.
class SteppedClockHost : public frontend::HeadlessHost {
 public:
  SteppedClockHost(Micros at, Micros step) : at_(at), step_(step) {}
  Micros timeOfDay() override {
    const Micros time = HeadlessHost::timeOfDay();
    return now() < at_ ? time : ((time + step_) % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay;
  }

 private:
  Micros at_, step_;
};

TEST(Beep, WaitsEightClockTicksWhenTheWallClockIsSet) {
  constexpr Micros kHour = Micros{3600} * 1'000'000;
  for (const Micros step : {-kHour, kHour, Micros{-200'000}, Micros{200'000}}) {
    SteppedClockHost host(100'000, step);  // during the beep
    Console console(host);
    const Micros start = host.timeOfDay();
    console.beep();
    EXPECT_EQ(host.now(), clockTickStart(clockTicksAt(start) + 8) - start) << step;
  }
}

TEST_F(SoundTest, BeepWaitsBehindQueuedTonesAndThePlayerGoesOn) {
  for (int i = 0; i < 40; ++i) console.tone(300, 0.7F);  // 22 ticks each; the last 7 wait
  const Micros queued = host.now();
  EXPECT_EQ(queued, tickStart(7 * 22));
  console.beep();
  drain();
  const auto played = playedGapless(console);
  ASSERT_EQ(played.size(), 41u);
  EXPECT_EQ(played.back(), testing::kBeep);
}

// ---- Music strings ----

TEST_F(SoundTest, GameTunesPlayAsWrittenAndReturnTenTicksBeforeTheirEnd) {
  const Note g8{753, 127, 18}, p10{36, 102, 14}, p12{36, 85, 12}, g5{753, 204, 29},
      e10{903, 102, 14}, f10{847, 102, 14}, g10{753, 102, 14}, g1{753, 1020, 145}, e8{903, 127, 18},
      a8{677, 127, 18}, f8{847, 127, 18}, d8{1004, 127, 18}, p16{36, 63, 9}, e4{903, 255, 36},
      c2{1129, 510, 72};
  const struct {
    const char* music;
    std::vector<Note> notes;
    std::int64_t length;
  } tunes[] = {
      {"p10l8gp12ggl5gl10efgefgefl1g",
       {p10, g8, p12, g8, g8, g5, e10, f10, g10, e10, f10, g10, e10, f10, g1},
       2974},
      {"l8ggeagp16l4el8fdl2c", {g8, g8, e8, a8, g8, p16, e4, f8, d8, c2}, 1960},
  };
  for (const auto& tune : tunes) {
    frontend::HeadlessHost tuneHost;
    Console tuneConsole(tuneHost);
    tuneConsole.playMusic(tune.music);
    EXPECT_EQ(tuneHost.now(), tickStart(tune.length - 10)) << tune.music;
    EXPECT_EQ(show(playedGapless(tuneConsole)), show(tune.notes)) << tune.music;
  }
}

// The notes of each command are read by readMusic (sound_music_test.cpp); here, what playMusic does
// with them.
TEST_F(SoundTest, BackgroundMusicQueuesTheNotesReadAndReturnsAtOnce) {
  console.playMusic("MBc, d;\te\n f");
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(show(console.sound().queuedNotes()),
            "{1129, 255, 36} {1004, 255, 36} {903, 255, 36} {847, 255, 36} ");
}

TEST_F(SoundTest, MusicSettingsAreKeptBetweenStrings) {
  console.playMusic("MBO2T240L8MS");
  console.playMusic("C");
  EXPECT_EQ(host.now(), 0);  // still in the background
  console.playMusic("MNMFL4C");
  // O2 C: 18078 >> 2; W = 139825 / 240 = 582; C8 staccato 72 = 36 + 36; L4 145 = 127 + 18.
  EXPECT_EQ(show(playedGapless(console)), "{4519, 36, 36} {4519, 127, 18} ");
  EXPECT_EQ(host.now(), tickStart(72 + 145 - 10));
}

TEST_F(SoundTest, ForegroundWaitEndsWhenTheLastShortNoteIsTaken) {
  console.playMusic("T255L64CC");  // two 8-tick notes: done once the second one plays
  EXPECT_EQ(host.now(), tickStart(8));
}

TEST_F(SoundTest, MusicStringErrorsAreUsageErrors) {
  const char* const cases[] = {
      "E#",  "B#",  "F-", "C-",  "E+", "X",   "XA",   "L0",  "L65",
      "C0",  "C65", "P0", "P65", "O7", "T31", "T256", "N85", "MX",
      "M",   "Z",   "H",  "#",   "L",  "O",   "T",    "N",   "L99999999999999999999",
      "C\rD"};
  for (const char* music : cases) {
    frontend::HeadlessHost caseHost;
    Console caseConsole(caseHost);
    try {
      caseConsole.playMusic(std::string("MB") + music);
      ADD_FAILURE() << music;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message(), "Error 5 at pgm-ctr:playMusic") << music;
    }
  }
  // A NUL character is not the end of the string.
  EXPECT_THROW(console.playMusic(std::string_view("MB\0", 3)), UsageError);
}

TEST_F(SoundTest, NotesReadBeforeAnErrorAreQueued) {
  EXPECT_THROW(console.playMusic("MBCDE#F"), UsageError);
  EXPECT_EQ(show(console.sound().queuedNotes()), "{1129, 255, 36} {1004, 255, 36} ");
}

TEST(SoundExit, AnEndDuringAWaitLeavesTheSoundAsItWas) {
  // The program is told to end while the game waits for room (clock or device driving) or for the
  // end of a tune: the note waiting to be queued is dropped, and the player goes on with the rest.
  for (const bool device : {false, true}) {
    for (const bool tune : {false, true}) {
      SCOPED_TRACE(std::string(device ? "device" : "clock") + (tune ? ", tune" : ", room"));
      frontend::HeadlessHost host;
      host.setTimeLimit(0);  // the first sleep that moves time ends the program
      Console console(host);
      console.useAudioDevice(device);
      for (int i = 0; i < 33; ++i) console.tone(400, 0.15F);
      if (tune) {
        EXPECT_THROW(console.playMusic("MF"), ProgramExit);
      } else {
        EXPECT_THROW(console.tone(500, 1), ProgramExit);
      }
      EXPECT_EQ(console.sound().waiter, SoundState::Wait::nothing);
      EXPECT_EQ(console.sound().queuedNotes(), std::vector<Note>(33, Note{2982, 5, 0}));
    }
  }
}

TEST_F(SoundTest, AMusicNoteBehindAFullQueueWaits) {
  console.playMusic("MBT255L64");
  for (int i = 0; i < 33; ++i) console.playMusic("C");
  EXPECT_EQ(host.now(), 0);
  console.playMusic("D");
  EXPECT_EQ(host.now(), tickStart(8));
}

}  // namespace
}  // namespace zr
