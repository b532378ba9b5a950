#include "game/race_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"
#include "race/horse_sprites.h"
#include "support/pc_timer.h"
#include "support/race_pictures.h"

namespace zr::game {
namespace {

using Positions = std::array<Number, 5>;

// The largest value the generator returns, (2^31 - 1) / 2^31.
constexpr double kLargestDraw = 2147483647.0 / 2147483648.0;

// A race as the main loop runs it, on a cleared race screen with the horses drawn on the start
// line, with every random value it takes and the positions at the start of every step kept.
class Race : public ::testing::Test {
 protected:
  Race() {
    host.attach(console);
    startUp(game);  // horsePos 10, horsePrev 0: the first race after start-up
  }

  // Every later race starts from 10 in both tables, as settlement leaves them.
  void asAfterARace() {
    for (int lane = 0; lane <= 4; ++lane) prev(lane) = 10;
  }

  void drawStartLine() {
    console.setGraphicsMode();
    console.setColor(10, 0);
    console.clearScreen();
    game.state.currentFrame = game.state.frameA;
    race::drawHorses(game);
  }

  // Runs the race with `draw` giving the random values; returns the drawn steps counted by their
  // 0.4-second holds (8 clock ticks each).
  int run(const std::function<double()>& draw) {
    const std::int64_t startTick = clockTicksAt(host.timeOfDay());
    runRace(game, [&] {
      if (draws % 5 == 0) steps.push_back(positions());  // every lane has made its last move
      ++draws;
      decisions.push_back({game.state.winner, game.state.raceOver});
      return draw();
    });
    steps.push_back(positions());
    const std::int64_t ticks = clockTicksAt(host.timeOfDay()) - startTick;
    EXPECT_EQ(ticks % 8, 0);
    return static_cast<int>(ticks / 8);
  }

  Positions positions() const {
    Positions p{};
    std::copy_n(game.state.horsePos.begin(), 5, p.begin());
    return p;
  }

  Number& pos(int lane) { return game.state.horsePos[static_cast<std::size_t>(lane)]; }
  Number& prev(int lane) { return game.state.horsePrev[static_cast<std::size_t>(lane)]; }

  // Hoofbeats started: the 500 Hz tone that opens each.
  int hoofbeats() const {
    const std::vector<StartedNote> started = console.sound().startedNotes();
    return static_cast<int>(std::count_if(started.begin(), started.end(), [](const StartedNote& n) {
      return n.note.divisor == zr::testing::pc::divisorFor(500);
    }));
  }

  frontend::HeadlessHost host;
  Console console{host};
  Game game{console, {}};
  int draws = 0;
  std::vector<Positions> steps;  // at the start, then after every step, the undrawn last one too
  struct Decision {
    Number winner, raceOver;
  };
  std::vector<Decision> decisions;  // as they stood at every draw
};

std::string show(const Positions& p) {
  std::string out;
  for (const Number x : p) out += std::to_string(x) + " ";
  return out;
}

TEST_F(Race, WithEveryDrawTheSameTheHorsesRunLevelAndHorseOneWins) {
  struct Case {
    const char* name;
    bool laterRace;
    double draw;
    std::vector<Number> advances;  // the first few steps
    int drawnSteps;
    Number lastDrawn;  // the position on screen when the race is decided
    Number final;      // after the undrawn last step
  };
  const Case cases[] = {
      {"always 0, first race after start-up", false, 0, {9, 8.5F, 8.25F, 8.125F}, 38, 316, 324},
      {"always 0, a later race", true, 0, {4, 6, 7, 7.5F, 7.75F}, 40, 322, 330},
      {"just below 1, a later race", true, kLargestDraw, {8, 12, 14, 15, 15.5F}, 21, 330, 346},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startUp(game);
    if (c.laterRace) asAfterARace();
    drawStartLine();
    draws = 0;
    steps.clear();
    decisions.clear();
    const int hoofbeatsBefore = hoofbeats();
    const int drawn = run([&] { return c.draw; });

    ASSERT_EQ(steps.size(), static_cast<std::size_t>(drawn) + 2);
    for (const Positions& p : steps) {
      EXPECT_TRUE(std::all_of(p.begin(), p.end(), [&](Number x) { return x == p[0]; })) << show(p);
    }
    Number expected = 10;
    for (std::size_t k = 0; k < c.advances.size(); ++k) {
      expected += c.advances[k];
      EXPECT_EQ(steps[k + 1][0], expected) << "after step " << k + 1;
    }
    EXPECT_EQ(drawn, c.drawnSteps);
    EXPECT_EQ(steps[static_cast<std::size_t>(drawn)][0], c.lastDrawn);
    EXPECT_EQ(steps.back()[0], c.final);
    EXPECT_EQ(draws, 5 * (drawn + 1)) << "five draws a step, the deciding step too";
    EXPECT_EQ(game.state.winner, 1);
    EXPECT_EQ(game.state.raceOver, 0);
    // Winner 6 and raceOver 0 through every step until the finish test of the deciding one.
    for (std::size_t k = 0; k < decisions.size(); ++k) {
      const bool deciding = k + 5 >= decisions.size();
      EXPECT_EQ(decisions[k].winner, deciding ? 1 : 6) << "draw " << k;
      EXPECT_EQ(decisions[k].raceOver, deciding ? 1 : 0) << "draw " << k;
    }
    EXPECT_EQ(hoofbeats() - hoofbeatsBefore, drawn);

    // The screen shows the last drawn step: frameB after odd steps, frameA after even ones.
    const bool odd = drawn % 2 == 1;
    EXPECT_EQ(game.state.currentFrame, odd ? game.state.frameB : game.state.frameA);
    testing::Pixels want{};
    for (int lane = 0; lane <= 4; ++lane) {
      testing::paintFigure(want, odd ? testing::kFrameBPicture : testing::kFrameAPicture,
                           static_cast<int>(std::nearbyint(c.lastDrawn)), 40 * lane, 2);
    }
    EXPECT_EQ(testing::pixelDifferences(console.screen(), want), "");
  }
}

TEST_F(Race, EveryStepDrawsFiveValuesLaneZeroFirst) {
  asAfterARace();
  drawStartLine();
  // The k-th value drawn gives an advance part of k mod 5: lane i always gets i if the lanes draw
  // in order, the deciding step included.
  int k = 0;
  const int drawn = run([&] { return (k++ % 5) / 4.8 + 0.01; });
  ASSERT_GE(steps.size(), 3u);
  const Positions afterOne = {14, 15, 16, 17, 18};
  const Positions afterTwo = {20, 22.5F, 25, 27.5F, 30};
  EXPECT_EQ(show(steps[1]), show(afterOne));
  EXPECT_EQ(show(steps[2]), show(afterTwo));
  EXPECT_EQ(draws, 5 * (drawn + 1));
  // The last, undrawn moves: lane i's advance is i + 4 + half the one before.
  const Positions& before = steps[steps.size() - 2];
  const Positions& beforeThat = steps[steps.size() - 3];
  for (int lane = 0; lane <= 4; ++lane) {
    const auto i = static_cast<std::size_t>(lane);
    // Up to the rounding of the stored position, near 330 a 2^-16.
    EXPECT_NEAR(pos(lane) - prev(lane), lane + 4 + (before[i] - beforeThat[i]) / 2, 1e-3)
        << "lane " << lane;
  }
  EXPECT_EQ(game.state.winner, 5);
}

// One step only: a horse already past the line decides the race in the first step, whose moves
// are made but not drawn.
TEST_F(Race, OneStepAdvancesExactlyAsTheRuleSays) {
  struct Case {
    const char* name;
    double draw;
    Number position, previous;
    Number after;
  };
  // The factor is the float 4.8, 4.80000019073486328125: at the first draw r with r x that >= 4 the
  // advance part is 4, while r x the double 4.8 is still below 4.
  const double boundary = 1789569636.0 / 2147483648.0;
  ASSERT_LT(boundary * 4.8, 4.0);
  ASSERT_GE(boundary * static_cast<double>(4.8F), 4.0);
  const double belowBoundary = 1789569635.0 / 2147483648.0;
  const Case cases[] = {
      {"0 gives part 0", 0, 10, 10, 14},
      {"just below the float 4.8's boundary: part 3", belowBoundary, 10, 10, 17},
      {"at the boundary: part 4", boundary, 10, 10, 18},
      {"the largest draw: part 4", kLargestDraw, 10, 10, 18},
      {"0.5 gives part 2", 0.5, 10, 10, 16},
      {"half the last advance", 0, 30, 20, 39},
      // States no race reaches, where the arithmetic shows. d is worked out in double: in float,
      // 2^-21 - (-2^-46) would lose its 2^-46 and 4 + 2^-22 would round to 4 (tie to even).
      {"d evaluated in double", 0, 0x1p-21F, -0x1p-46F, 4 + 0x1p-20F},
      // d is stored as a float before it is added: 4.5 + 2^-22 rounds to 4.5 (tie to even), where
      // 2^-21 + 4.5 + 2^-22 would round to 4.5 + 2^-20.
      {"d stored as a float", 0, 0x1p-21F, -1, 4.5F + 0x1p-21F},
  };
  for (const Case& c : cases) {
    pos(0) = c.position;
    prev(0) = c.previous;
    pos(4) = 320;  // past the line: the race ends after this step
    draws = 0;
    steps.clear();
    EXPECT_EQ(run([&] { return c.draw; }), 0) << c.name;
    EXPECT_EQ(pos(0), c.after) << c.name;
    EXPECT_EQ(prev(0), c.position) << c.name;
    EXPECT_EQ(draws, 5) << c.name;
    EXPECT_EQ(game.state.winner, 5) << c.name;
    EXPECT_EQ(game.state.raceOver, 0) << c.name;
  }
  EXPECT_EQ(hoofbeats(), 0);
}

TEST(FinishTest, TheGreatestPositionPastTheLineWinsTheLowestLaneAmongEquals) {
  struct Case {
    const char* name;
    Positions positions;
    int winner;  // 6: nobody past the line
  };
  const Case cases[] = {
      {"315 itself has not finished", {315, 10, 10, 10, 10}, 6},
      {"315.5 has", {315.5F, 10, 10, 10, 10}, 1},
      {"nobody past the line", {315, 315, 300, 314, 315}, 6},
      {"lane 1 at 320, lane 3 at 330", {300, 320, 310, 330, 314}, 4},
      {"lanes 0 and 2 level in front", {325, 320, 325, 316, 10}, 1},
      {"three level: the lowest lane", {310, 330, 330, 330, 300}, 2},
      {"a later lane only with a greater position", {300, 340, 339, 338, 337}, 2},
      {"one horse past wins whatever the others", {314.9F, 314.9F, 314.9F, 314.9F, 316}, 5},
  };
  for (const Case& c : cases) {
    GameState s;
    std::copy(c.positions.begin(), c.positions.end(), s.horsePos.begin());
    s.winner = 6;
    s.raceOver = 0;
    findWinner(s);
    EXPECT_EQ(s.winner, c.winner) << c.name;
    EXPECT_EQ(s.raceOver, c.winner == 6 ? 0 : 1) << c.name;
  }
}

// ---- Races with the real generator ----

// Whole races over many seeds: how long they last and how the horses advance. Only the course is
// checked, so the steps are not drawn (the tests above check the drawn race).
TEST_F(Race, SeededRacesKeepTheirBounds) {
  struct Kind {
    const char* name;
    bool laterRace;
    int fewestSteps, mostSteps;
    Number firstLeast, firstMost;
    double meanSteps;
  };
  const Kind kinds[] = {{"first race after start-up", false, 20, 38, 9, 13, 25},
                        {"later race", true, 21, 40, 4, 8, 26}};
  constexpr int kSeeds = 500;
  for (const Kind& kind : kinds) {
    int totalSteps = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const std::string name = std::string(kind.name) + ", seed " + std::to_string(seed);
      frontend::HeadlessHost seedHost;
      Console seedConsole(seedHost);
      seedHost.attach(seedConsole);
      Game seedGame{seedConsole, {}};
      startUp(seedGame);
      if (kind.laterRace) {
        for (int lane = 0; lane <= 4; ++lane)
          seedGame.state.horsePrev[static_cast<std::size_t>(lane)] = 10;
      }
      seedConsole.seedRandom(static_cast<Number>(seed) * 37.25F);
      seedConsole.setGraphicsMode();
      std::vector<Positions> history;
      int seedDraws = 0;
      int shown = 0;
      runRaceSteps(
          seedGame.state,
          [&] {
            if (seedDraws++ % 5 == 0) {
              Positions p{};
              std::copy_n(seedGame.state.horsePos.begin(), 5, p.begin());
              history.push_back(p);
            }
            return seedConsole.random();
          },
          [&] { ++shown; });
      Positions last{};
      std::copy_n(seedGame.state.horsePos.begin(), 5, last.begin());
      history.push_back(last);

      // history[k]: after k steps. The race is decided at the start of the step after the first
      // one that takes a horse past the line.
      const int drawn = static_cast<int>(history.size()) - 2;
      totalSteps += drawn;
      EXPECT_EQ(shown, drawn) << name;
      const auto leader = [&](int k) {
        const Positions& p = history[static_cast<std::size_t>(k)];
        return *std::max_element(p.begin(), p.end());
      };
      EXPECT_GE(drawn, kind.fewestSteps) << name;
      EXPECT_LE(drawn, kind.mostSteps) << name;
      EXPECT_GT(leader(drawn), 315) << name;
      if (drawn > 0) {
        EXPECT_LE(leader(drawn - 1), 315) << name;
      }
      const Positions& decided = history[static_cast<std::size_t>(drawn)];
      const auto best = std::max_element(decided.begin(), decided.end());
      EXPECT_EQ(seedGame.state.winner, static_cast<Number>(best - decided.begin() + 1)) << name;

      for (int lane = 0; lane <= 4; ++lane) {
        const auto i = static_cast<std::size_t>(lane);
        const Number first = history[1][i] - history[0][i];
        EXPECT_GE(first, kind.firstLeast) << name << ", lane " << lane;
        EXPECT_LE(first, kind.firstMost) << name << ", lane " << lane;
        for (std::size_t k = 2; k < history.size(); ++k) {
          const Number advance = history[k][i] - history[k - 1][i];
          ASSERT_GE(advance, 6) << name << ", lane " << lane << ", step " << k;
          ASSERT_LT(advance, 16) << name << ", lane " << lane << ", step " << k;
        }
      }
    }
    // About 26 drawn steps on average, one fewer in the first race with its flying start.
    const double mean = static_cast<double>(totalSteps) / kSeeds;
    EXPECT_NEAR(mean, kind.meanSteps, 0.5) << kind.name;
  }
}

TEST_F(Race, TheRaceDrawsFromTheConsolesGenerator) {
  asAfterARace();
  drawStartLine();
  console.seedRandom(1234.5F);
  runRace(game);
  const Positions byTheGenerator = positions();
  const Number winner = game.state.winner;

  asAfterARace();
  for (int lane = 0; lane <= 4; ++lane) pos(lane) = 10;
  console.seedRandom(1234.5F);
  run([&] { return console.random(); });
  EXPECT_EQ(show(positions()), show(byTheGenerator));
  EXPECT_EQ(game.state.winner, winner);
}

TEST_F(Race, WithSoundOffTheRaceRunsTheSameWithoutHoofbeats) {
  asAfterARace();
  drawStartLine();
  console.seedRandom(99);
  const int withSound = run([&] { return console.random(); });
  const Positions end = positions();
  EXPECT_EQ(hoofbeats(), withSound);

  asAfterARace();
  for (int lane = 0; lane <= 4; ++lane) pos(lane) = 10;
  game.state.soundOn = 0;
  console.seedRandom(99);
  EXPECT_EQ(run([&] { return console.random(); }), withSound);
  EXPECT_EQ(show(positions()), show(end));
  EXPECT_EQ(hoofbeats(), withSound) << "no new hoofbeat";
}

}  // namespace
}  // namespace zr::game
