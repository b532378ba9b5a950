#include "game/settlement.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/pacing.h"
#include "frontend/headless/headless_host.h"
#include "game/game_run.h"
#include "support/notes.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

constexpr Micros kSecond = 1'000'000;
// One step of the 18.2 Hz clock (65536 / 1193180 s, rounded up): a wait on the clock ends on a
// tick boundary, so it lasts up to one tick less or more than asked, as the start falls in a tick.
constexpr Micros kClockTick = 54'926;
// Notes and pauses of the end-of-race tune, and tones of one farewell.
constexpr std::size_t kEndOfRaceTuneNotes = 15;
constexpr std::size_t kFarewellTones = 205;

// A headless host that calls back whenever the game sleeps: a wait is seen where it begins.
class WatchedHost : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void watchSleeps(std::function<void()> watch) { watch_ = std::move(watch); }
  void sleepUntil(Micros deadline) override {
    if (watch_) watch_();
    HeadlessHost::sleepUntil(deadline);
  }

 private:
  std::function<void()> watch_;
};

// A player as the betting round leaves it: the stake already taken from the bank.
struct Bet {
  std::string name;
  Number bank;
  Number horse;
  Number stake;
};

struct Player {
  std::string name;
  Number bank;
};

// What the game shows and holds at one sleep.
struct Moment {
  Micros at;
  std::size_t notes;  // handed to the sound layer
  ScreenMode mode;
  int width;
  std::string row7;
  std::string row13;
  std::string row15;
  int attribute11;  // of row 1, column 1
};

// Settlement on its own, as the race leaves the game: the graphics screen with the finished race,
// the horses past the line, the bets of the round.
struct SettlementSetUp {
  SettlementSetUp(const std::vector<Bet>& bets, Number winner, Number soundOn) {
    host.attach(console);
    host.setTimeLimit(Micros{300} * kSecond);
    console.setGraphicsMode();
    console.setColor(10, 0);
    console.drawLine(1, 24, 320, 24, 1);
    console.locate(9, 40);
    console.printText("A");
    GameState& s = game.state;
    s.soundOn = soundOn;
    s.winner = winner;
    s.playerCount = static_cast<Number>(bets.size());
    for (std::size_t i = 0; i < bets.size(); ++i) {
      s.playerName[i + 1] = bets[i].name;
      s.bank[i + 1] = bets[i].bank;
      s.betHorse[i + 1] = bets[i].horse;
      s.stake[i + 1] = bets[i].stake;
    }
    const Number positions[] = {331.5F, 322.25F, 340.125F, 318, 329};
    for (std::size_t lane = 0; lane < 5; ++lane) {
      s.horsePos[lane] = positions[lane];
      s.horsePrev[lane] = positions[lane] - 12;
    }
    host.watchSleeps([this] {
      const ScreenState& screen = console.screen();
      moments.push_back({host.now(), testing::notesHanded(console.sound()).size(), screen.mode,
                         screen.width, testing::screenRow(screen, 7),
                         testing::screenRow(screen, 13), testing::screenRow(screen, 15),
                         screen.cell(1, 1).attribute});
      if (onSleep) onSleep(screen);
    });
  }

  // Runs settleRound; true when it ended the game.
  bool settle() {
    try {
      settleRound(game);
      return false;
    } catch (const GameEnded&) {
      return true;
    }
  }

  // The first moment from `from` on for which `test` holds.
  std::optional<std::size_t> first(const std::function<bool(const Moment&)>& test,
                                   std::size_t from = 0) const {
    for (std::size_t k = from; k < moments.size(); ++k) {
      if (test(moments[k])) return k;
    }
    return std::nullopt;
  }

  WatchedHost host;
  Console console{host};
  Game game{console, {}};
  std::vector<Moment> moments;
  std::function<void(const ScreenState&)> onSleep;
};

bool showsWinner(const Moment& m) {
  return m.mode == ScreenMode::text && m.row13.find("Ha vinto") != std::string::npos;
}

bool showsFarewell(const Moment& m, const std::string& name) {
  return m.mode == ScreenMode::text && m.row15.starts_with("       " + name + ",sei");
}

bool showsAllBrokeBox(const Moment& m) {
  return m.row7.find("ECCEZIONALE") != std::string::npos;
}

struct PayoutCase {
  const char* name;
  std::vector<Bet> bets;
  Number winner;
  std::vector<Player> left;
};

TEST(Settlement, BackersGetSixTimesTheirStakeAndEveryBrokePlayerLeaves) {
  const PayoutCase cases[] = {
      {"a winning 100 gains 500 net, a losing 100 is lost",
       {{"ANNA", 400, 3, 100}, {"BRUNO", 400, 1, 100}},
       3,
       {{"ANNA", 1000}, {"BRUNO", 400}}},
      {"the whole bank on the winner: paid, not eliminated",
       {{"ANNA", 0, 2, 500}},
       2,
       {{"ANNA", 3000}}},
      {"player 2 of 3 staked the whole bank on a loser: player 3 moves down",
       {{"ANNA", 400, 1, 100}, {"BRUNO", 0, 4, 500}, {"CARLA", 250, 5, 250}},
       5,
       {{"ANNA", 400}, {"CARLA", 1750}}},
      {"players 1 and 3 broke in the same race",
       {{"DOMENICO", 0, 1, 500}, {"BRUNO", 300, 2, 200}, {"ANNA", 0, 3, 50}},
       2,
       {{"BRUNO", 1500}}},
  };
  for (const PayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettlementSetUp run(c.bets, c.winner, 0);

    EXPECT_FALSE(run.settle());

    const GameState& s = run.game.state;
    ASSERT_EQ(s.playerCount, static_cast<Number>(c.left.size()));
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(s.playerName[i + 1], c.left[i].name) << "player " << i + 1;
      EXPECT_EQ(s.bank[i + 1], c.left[i].bank) << "player " << i + 1;
    }
    for (std::size_t lane = 0; lane <= 5; ++lane) {
      const Number start = lane < 5 ? 10 : 0;  // lane 5 is never written
      EXPECT_EQ(s.horsePos[lane], start) << "lane " << lane;
      EXPECT_EQ(s.horsePrev[lane], start) << "lane " << lane;
    }
    EXPECT_EQ(s.skipStandings, 0);
    const ScreenState& screen = run.console.screen();
    EXPECT_EQ(screen.mode, ScreenMode::text);
    EXPECT_EQ(screen.width, 80);
    EXPECT_EQ(testing::screenRow(screen, 13), "") << "the width change blanks the screen";
  }
}

TEST(Settlement, TheWinnersScreenIsWrittenOnTheBlankFortyColumnScreenOfTheModeChange) {
  SettlementSetUp run({{"ANNA", 400, 4, 100}}, 4, -1);
  std::optional<ScreenState> announcement;
  run.onSleep = [&](const ScreenState& screen) {
    if (!announcement && screen.mode == ScreenMode::text) announcement = screen;
  };
  EXPECT_FALSE(run.settle());
  ASSERT_TRUE(announcement.has_value());
  testing::expectScreenMatchesFixture(*announcement, "tests/game/fixtures/settlement_winner.txt");
}

TEST(Settlement, TwoBrokePlayersAreSentHomeInPlayerOrderEachWithItsTonesAndWait) {
  // DOMENICO (player 1) and ANNA (player 3) are both broke; the shorter name's line leaves the end
  // of the longer one's "!!!!!!" on screen.
  SettlementSetUp run({{"DOMENICO", 0, 1, 500}, {"BRUNO", 300, 2, 200}, {"ANNA", 0, 3, 50}}, 2, -1);
  std::optional<ScreenState> lastFarewell;
  run.onSleep = [&](const ScreenState& screen) {
    if (screen.width == 40 && testing::screenRow(screen, 15).find("ANNA") != std::string::npos) {
      lastFarewell = screen;
    }
  };
  EXPECT_FALSE(run.settle());
  const Micros returned = run.host.now();

  ASSERT_TRUE(lastFarewell.has_value());
  testing::expectScreenMatchesFixture(*lastFarewell,
                                      "tests/game/fixtures/settlement_two_farewells.txt");

  constexpr std::size_t kTune = kEndOfRaceTuneNotes, kFarewell = kFarewellTones;
  const auto first = run.first([](const Moment& m) { return showsFarewell(m, "DOMENICO"); });
  const auto second = run.first([](const Moment& m) { return showsFarewell(m, "ANNA"); });
  ASSERT_TRUE(first && second);
  EXPECT_LT(*first, *second) << "player order";
  EXPECT_LE(run.moments[*first].notes, kTune + 33) << "the tones follow the message";
  EXPECT_LE(run.moments[*second].notes, kTune + kFarewell + 33);

  // Each 5 s wait begins once the last of its tones is queued, and the next thing follows it.
  const auto firstWait =
      run.first([](const Moment& m) { return m.notes == kTune + kFarewell; }, *first);
  const auto secondWait =
      run.first([](const Moment& m) { return m.notes == kTune + 2 * kFarewell; }, *second);
  ASSERT_TRUE(firstWait && secondWait);
  EXPECT_TRUE(showsFarewell(run.moments[*firstWait], "DOMENICO"));
  EXPECT_TRUE(showsFarewell(run.moments[*secondWait], "ANNA"));
  const Micros firstLength = run.moments[*second].at - run.moments[*firstWait].at;
  const Micros secondLength = returned - run.moments[*secondWait].at;
  for (const Micros length : {firstLength, secondLength}) {
    EXPECT_GE(length, 5 * kSecond - kClockTick);
    EXPECT_LE(length, 5 * kSecond + kClockTick);
  }
  EXPECT_EQ(run.game.state.playerCount, 1);
}

struct WaitCase {
  const char* name;
  Number soundOn;
  Micros tune;    // the end-of-race tune before the announcement: 2974 sound ticks, at most 10 of
                  // them still to play when it returns
  Micros pacing;  // from the farewell message to its last tone queued: 172 tones of 5 ticks played
                  // while 32 wait
};

TEST(Settlement, TheAnnouncementStaysTwoAndAHalfSecondsAndAFarewellFive) {
  const WaitCase cases[] = {
      {"sound on", -1, sound::tickStart(2974), sound::tickStart(172 * 5)},
      {"sound off: the same waits, nothing played", 0, 0, 0},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettlementSetUp run({{"ANNA", 0, 1, 500}, {"BRUNO", 400, 5, 100}}, 5, c.soundOn);

    EXPECT_FALSE(run.settle());
    const Micros returned = run.host.now();

    const auto winner = run.first(showsWinner);
    const auto farewell = run.first([](const Moment& m) { return showsFarewell(m, "ANNA"); });
    ASSERT_TRUE(winner && farewell);
    const std::size_t notes = c.soundOn == -1 ? kEndOfRaceTuneNotes + kFarewellTones : 0;
    const auto farewellWait =
        run.first([&](const Moment& m) { return m.notes == notes; }, *farewell);
    ASSERT_TRUE(farewellWait);

    const Micros tune = run.moments[*winner].at;
    EXPECT_GE(tune, c.tune - (c.tune > 0 ? sound::tickStart(10) : 0));
    EXPECT_LE(tune, c.tune);
    const Micros announcement = run.moments[*farewell].at - run.moments[*winner].at;
    EXPECT_GE(announcement, 2'500'000 - kClockTick);
    EXPECT_LE(announcement, 2'500'000 + kClockTick);
    const Micros pacing = run.moments[*farewellWait].at - run.moments[*farewell].at;
    // The first tone starts on the sound tick under way when it is queued.
    EXPECT_NEAR(static_cast<double>(pacing), static_cast<double>(c.pacing),
                static_cast<double>(sound::tickStart(1)));
    const Micros wait = returned - run.moments[*farewellWait].at;
    EXPECT_GE(wait, 5 * kSecond - kClockTick);
    EXPECT_LE(wait, 5 * kSecond + kClockTick);

    EXPECT_EQ(run.console.sound().startedNotes().empty(), c.soundOn == 0) << "nothing played";
  }
}

struct EndingKeysCase {
  const char* name;
  bool typeDuringFarewell;
  bool typeDuringTune;
};

TEST(Settlement, TheLastPlayerBrokeEndsTheGameOnTheAllBrokeScreenAfterANewKey) {
  const EndingKeysCase cases[] = {
      {"no key typed before the ending", false, false},
      {"keys typed during the farewell and the tune are thrown away", true, true},
  };
  constexpr Micros kNewKeyAt = 60 * kSecond;
  for (const EndingKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettlementSetUp run({{"ANNA", 0, 1, 500}}, 3, -1);
    std::optional<ScreenState> ending;
    bool typedInFarewell = false;
    bool typedInTune = false;
    run.onSleep = [&](const ScreenState& screen) {
      const std::string row15 = testing::screenRow(screen, 15);
      if (c.typeDuringFarewell && !typedInFarewell && row15.find("ANNA,sei") != std::string::npos) {
        typedInFarewell = true;
        run.console.pressKey(testing::keys::character('a'));
      }
      const bool cleared = screen.mode == ScreenMode::text && screen.cell(1, 1).attribute == 0x28 &&
                           testing::screenRow(screen, 5).empty();
      if (c.typeDuringTune && !typedInTune && cleared) {
        typedInTune = true;
        run.console.pressKey(testing::keys::character('b'));
      }
      if (!ending && testing::screenRow(screen, 7).find("ECCEZIONALE") != std::string::npos) {
        ending = screen;
      }
    };
    run.host.pressAt(kNewKeyAt, testing::keys::character('c'));

    EXPECT_TRUE(run.settle()) << "the game ends";

    EXPECT_EQ(typedInFarewell, c.typeDuringFarewell);
    EXPECT_EQ(typedInTune, c.typeDuringTune);
    ASSERT_TRUE(ending.has_value());
    testing::expectScreenMatchesFixture(*ending, "tests/game/fixtures/settlement_all_broke.txt");
    EXPECT_GE(run.host.now(), kNewKeyAt) << "only the new key ends the screen";
    EXPECT_LT(run.host.now(), kNewKeyAt + kSecond / 10);
    EXPECT_FALSE(run.console.keyWaiting());
    const GameState& s = run.game.state;
    EXPECT_EQ(s.skipStandings, 1);
    EXPECT_EQ(s.playerCount, 0);
    const ScreenState& screen = run.console.screen();
    EXPECT_EQ(screen.width, 80);
    EXPECT_EQ(testing::screenRow(screen, 7), "") << "the width change blanks the screen";

    // From the end of the farewell's wait: the delay of 1900 counts, the cleared screen during the
    // all-broke tune (1960 sound ticks, at most 10 left when it returns), then the box.
    const auto farewell = run.first([](const Moment& m) { return showsFarewell(m, "ANNA"); });
    ASSERT_TRUE(farewell);
    const auto waitStart = run.first(
        [](const Moment& m) { return m.notes == kEndOfRaceTuneNotes + kFarewellTones; }, *farewell);
    const auto cleared = run.first(
        [](const Moment& m) { return m.attribute11 == 0x28 && m.row15.empty(); }, *farewell);
    const auto box = run.first(showsAllBrokeBox, *farewell);
    ASSERT_TRUE(waitStart && cleared && box);
    const Micros waitEnd = run.moments[*waitStart].at + 5 * kSecond;
    EXPECT_NEAR(static_cast<double>(run.moments[*cleared].at - waitEnd),
                static_cast<double>(1900 * pacing::kCountStep), static_cast<double>(kClockTick));
    const Micros tune = run.moments[*box].at - run.moments[*cleared].at;
    EXPECT_GE(tune, sound::tickStart(1950 - 1));  // begun on the tick under way
    EXPECT_LE(tune, sound::tickStart(1960) + 2);
  }
}

}  // namespace
}  // namespace zr::game
