// With no audio device the speaker is the console's silent player, moved on by the host's clock.
// A real clock wakes a sleeper late (a busy machine) and now and then early (a condition variable's
// spurious wake); on such a clock every wait of the game must still end at the first wake at or
// after its exact end, and the notes must keep their places on the sound ticks: nothing a late wake
// costs is carried into the next wait or the next note.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "game/race_simulation.h"
#include "race/sound_effects.h"
#include "support/notes.h"

namespace zr::race {
namespace {

using sound::ticksAt;
using sound::tickStart;

constexpr Micros kLatest = 30'000;  // how late a sleep may end

// Virtual time that behaves like a busy machine's clock: every sleep ends up to 30 ms late, one in
// five ends halfway, early. It keeps every sleep, and the time of each picture shown.
class LateWakingHost : public frontend::HeadlessHost {
 public:
  void sleepUntil(Micros deadline) override {
    const Micros from = now();
    if (deadline > from && engine_() % 5 == 0) {
      HeadlessHost::sleepUntil(from + (deadline - from) / 2);
    } else {
      HeadlessHost::sleepUntil(deadline + static_cast<Micros>(engine_() % (kLatest + 1)));
    }
    sleeps_.push_back({from, deadline, now()});
  }
  void present(const ScreenState& screen) override {
    HeadlessHost::present(screen);
    shownAt.push_back(now());
  }

  // Empty when a wait of the game from `from` to `returned` was exact for an end at `end`: no sleep
  // of it asked to be woken later than the end, and the game had it back at the first wake at or
  // after the end. Otherwise what went wrong.
  std::string waitError(Micros from, Micros returned, Micros end) const {
    const auto firstWake =
        std::find_if(sleeps_.begin(), sleeps_.end(), [&](const Sleep& s) { return s.wake >= end; });
    if (firstWake == sleeps_.end() || firstWake->wake != returned)
      return "back at " + std::to_string(returned) + ", not at the first wake from " +
             std::to_string(end);
    for (const Sleep& s : sleeps_) {
      if (s.from >= from && s.wake <= returned && s.deadline > end)
        return "a sleep asked to be woken at " + std::to_string(s.deadline) +
               ", after the end at " + std::to_string(end);
    }
    return "";
  }

  std::vector<Micros> shownAt;

 private:
  struct Sleep {
    Micros from, deadline, wake;
  };
  std::vector<Sleep> sleeps_;
  std::minstd_rand engine_{20240611};
};

// The host time at which `ticks` clock ticks of the time of day have passed since host time
// `start` (the host starts at noon).
Micros clockTicksLater(Micros start, std::int64_t ticks) {
  const Micros timeOfDay = frontend::HeadlessHost::kNoon + start;
  return start + clockTickStart(clockTicksAt(timeOfDay) + ticks) - timeOfDay;
}

class SilentSpeaker : public ::testing::Test {
 protected:
  void SetUp() override {
    host.attach(console);
    console.useAudioDevice(false);  // what a front end with no audio device says
    game::startUp(game);
  }

  LateWakingHost host;
  Console console{host};
  game::Game game{console, {}};
};

TEST_F(SilentSpeaker, EachBeepHoldsTheGameEightClockTicks) {
  for (int k = 1; k <= 12; ++k) {  // refused answer after refused answer
    const Micros start = host.now();
    console.beep();
    EXPECT_EQ(host.waitError(start, host.now(), clockTicksLater(start, 8)), "") << "beep " << k;
  }
  const auto played = console.sound().startedNotes();
  ASSERT_EQ(played.size(), 12u);
  for (const StartedNote& note : played) EXPECT_EQ(note.note, testing::kBeep);
}

TEST_F(SilentSpeaker, EveryRaceStepLastsEightClockTicksAndItsHoofbeatsStartAsItEnds) {
  game::GameState& s = game.state;
  s.playerCount = 1;
  s.playerName[1] = "ANNA";
  console.setGraphicsMode();
  host.shownAt.clear();
  game::runRace(game);

  // Each step is shown, then held; the next step is shown as soon as the hold ends.
  const std::vector<Micros>& steps = host.shownAt;
  ASSERT_GE(steps.size(), 10u);
  const auto played = console.sound().startedNotes();
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    EXPECT_EQ(host.waitError(steps[k], steps[k + 1], clockTicksLater(steps[k], 8)), "")
        << "step " << k;
    // The step's hoofbeats are queued once its hold is over and start on that sound tick, the
    // low one right after the high one.
    ASSERT_GE(played.size(), 2 * k + 2);
    EXPECT_EQ(played[2 * k].start, ticksAt(steps[k + 1])) << "step " << k;
    EXPECT_EQ(played[2 * k].note, (Note{2386, 16, 0})) << "step " << k;
    EXPECT_EQ(played[2 * k + 1].start, played[2 * k].start + 16) << "step " << k;
  }
}

TEST_F(SilentSpeaker, TunesAndTheFarewellEndOnTheirExactTickAndPlayWithoutGaps) {
  struct Case {
    const char* name;
    void (*play)(Console&);
    std::size_t notes;
    std::int64_t returnsAfter;  // sound ticks from the first note's start
  };
  const Case cases[] = {
      {"end-of-race tune", playEndOfRaceTune, 15, 2974 - 10},  // back 10 ticks before its end
      {"all-broke tune", playAllBrokeTune, 10, 1960 - 10},
      // Back once the last of 205 tones is queued behind 32 waiting: 172 five-tick tones in.
      {"farewell tones", playFarewellTones, 205, 172 * 5},
  };
  for (const Case& c : cases) {
    console.tone(100, 0);  // nothing left playing from the case before
    console.waitSeconds(0.3F);
    const Micros start = host.now();
    const std::int64_t first = ticksAt(start);
    const std::size_t before = console.sound().startedNotes().size();
    c.play(console);
    EXPECT_EQ(host.waitError(start, host.now(), tickStart(first + c.returnsAfter)), "") << c.name;

    console.playMusic("MF");  // the rest of the queue started
    const auto all = console.sound().startedNotes();
    ASSERT_EQ(all.size(), before + c.notes) << c.name;
    std::int64_t next = first;
    for (std::size_t k = before; k < all.size(); ++k) {
      EXPECT_EQ(all[k].start, next) << c.name << ", note " << k - before;
      next = all[k].start + all[k].note.length();
    }
  }
}

}  // namespace
}  // namespace zr::race
