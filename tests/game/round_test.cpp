// Whole rounds in virtual time: bets, race and settlement as the main loop plays them.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game_run.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

using testing::GameRun;
namespace keys = testing::keys;

constexpr Micros kSecond = 1'000'000;
// One step of the 18.2 Hz clock, rounded up: a wait on it may end up to a tick early or late.
constexpr Micros kClockTick = 54'926;
// At this time of day the first race of the program is won by horse 3, "Catorcione".
constexpr Micros kHorse3Wins = frontend::HeadlessHost::kNoon + 3 * kSecond;
constexpr Micros kRoundGrace = 45 * kSecond;  // track, race, tune and settlement: about 25 s

bool anyRowHas(const ScreenState& screen, std::string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (testing::screenRow(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

bool isMenu(const ScreenState& screen) {
  return testing::screenRow(screen, 10).starts_with("              Premi:");
}

bool isCashScreen(const ScreenState& screen) {
  return testing::screenRow(screen, 7).find("C A S H") != std::string::npos;
}

bool isAllBrokeEnding(const ScreenState& screen) {
  return screen.width == 40 && anyRowHas(screen, "DATEVI ALL'EPICA");
}

// The all-broke screen cleared in 8 on 2, before its box is written.
bool isClearedEnding(const ScreenState& screen) {
  return screen.mode == ScreenMode::text && screen.width == 40 &&
         screen.cell(1, 1).attribute == 0x28 && !anyRowHas(screen, "ECCEZIONALE");
}

// A line being asked for (the cursor shows) while the screen holds `text`.
std::function<bool(const ScreenState&)> asking(std::string text) {
  return
      [text](const ScreenState& screen) { return screen.cursorVisible && anyRowHas(screen, text); };
}

std::function<bool(const ScreenState&)> showing(std::string text) {
  return [text](const ScreenState& screen) { return anyRowHas(screen, text); };
}

std::vector<KeyPress> line(std::string_view text) {
  std::vector<KeyPress> presses;
  for (const char c : text) presses.push_back(keys::character(c));
  presses.push_back(keys::enter);
  return presses;
}

// Keys a player types once a picture shows what they wait for: each cue in turn fires once, on the
// first picture after the previous one fired. (Fewer than 16 keys a cue: the keyboard buffer.)
struct Cue {
  std::function<bool(const ScreenState&)> shows;
  std::vector<KeyPress> presses;
};

// A drawn race step as the picture shows it: the positions drawn and the notes handed so far.
struct RaceStep {
  int race;  // 1 for the first race of the run
  std::array<Number, 5> positions;
  std::size_t notes;
};

// A picture and when it was shown; graphics pictures carry their pixels.
struct Picture {
  Micros at;
  std::string content;
  bool clearedEnding;
};

std::string contentOf(const ScreenState& screen) {
  std::string content = testing::dumpScreen(screen);
  if (screen.mode == ScreenMode::graphics)
    content.append(screen.pixels.begin(), screen.pixels.end());
  return content;
}

// A run from the title to the key that starts the first race: the lines typed after F2 at the menu
// (the number of players, the names, the horses, the stakes), then a key once the horses stand at
// the start. Pictures, race steps and the screens of interest are kept as they are shown.
struct Round : GameRun {
  explicit Round(const std::vector<std::string>& lines, KeyPress menuKey = keys::character('x'))
      : GameRun(kHorse3Wins) {
    press('x');
    press(menuKey);  // 'S' switches the sound off; any other key does nothing there
    press(keys::f(2));
    for (const std::string& l : lines) type(l);
    press('k');
    host.setGrace(kRoundGrace);
    host.watchPresents([this](const ScreenState& screen) { watch(screen); });
  }

  void watch(const ScreenState& screen) {
    const GameState& s = game.state;
    const bool raceStep = screen.mode == ScreenMode::graphics && s.horsePos[0] != 10;
    if (raceStep) {
      if (!inRace) ++races;
      steps.push_back({races,
                       {s.horsePos[0], s.horsePos[1], s.horsePos[2], s.horsePos[3], s.horsePos[4]},
                       testing::notesHanded(console.sound()).size()});
      if (onRaceStep) onRaceStep(static_cast<int>(steps.size()));
    }
    inRace = raceStep;
    std::string content = contentOf(screen);
    if (pictures.empty() || pictures.back().content != content) {
      pictures.push_back({host.now(), std::move(content), isClearedEnding(screen)});
    }
    if (isCashScreen(screen)) cashScreen = screen;
    if (isAllBrokeEnding(screen) && !ending) ending = screen;
    if (next < cues.size() && cues[next].shows(screen)) {
      for (const KeyPress& k : cues[next].presses) console.pressKey(k);
      ++next;
    }
  }

  std::vector<Cue> cues;
  std::size_t next = 0;
  std::function<void(int step)> onRaceStep;  // called with the number of the drawn step
  int races = 0;
  bool inRace = false;
  std::vector<RaceStep> steps;
  std::vector<Picture> pictures;
  std::optional<ScreenState> cashScreen;  // the last picture of it
  std::optional<ScreenState> ending;      // the all-broke screen as it waits for its key
};

// Row 2 of a betting round: every player's name, " $" and money, from columns 1, 22, 44, 66.
std::string moneyLine(const std::vector<std::pair<std::string, Number>>& players) {
  std::string text;
  for (std::size_t i = 0; i < players.size(); ++i) {
    text.resize(i == 0 ? 0 : 22 * i - 1, ' ');
    text += players[i].first + " $" + formatNumber(players[i].second);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Round, AWinningBetGainsFiveTimesItsStakeAndALosingOneLosesIt) {
  Round run({"3", "ANNA", "BRUNO", "CARLA", "3", "1", "3", "100", "200", "500"});
  EXPECT_FALSE(run.run());
  ASSERT_EQ(run.game.state.winner, 3) << "the race of this time of day";
  // The next round's screen: the money after the payout, and the first horse question again.
  const ScreenState& screen = run.console.screen();
  EXPECT_EQ(testing::screenRow(screen, 2),
            moneyLine({{"ANNA", 1000}, {"BRUNO", 300}, {"CARLA", 3000}}));
  EXPECT_EQ(testing::screenRow(screen, 17), "    ANNA,su che cavallo punti (batti il numero)?");
  EXPECT_EQ(run.game.state.playerCount, 3) << "the whole bank on the winner is not lost";
}

TEST(Round, TheLastPlayerBrokeEndsOnTheAllBrokeScreenAndTheMenuFollowsWithoutTheCashScreen) {
  Round run({"1", "ANNA", "1", "500"});
  run.cues = {{isAllBrokeEnding, {keys::character('k')}}, {isMenu, {keys::escape}}};
  EXPECT_TRUE(run.run()) << "Esc at the menu after the ending";
  ASSERT_EQ(run.game.state.winner, 3) << "the race of this time of day";
  EXPECT_EQ(run.next, run.cues.size()) << "the ending and the menu were shown";
  ASSERT_TRUE(run.ending.has_value());
  testing::expectScreenMatchesFixture(*run.ending, "tests/game/fixtures/settlement_all_broke.txt");
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/menu_after_all_broke.txt");
  EXPECT_FALSE(run.cashScreen.has_value()) << "no cash screen";
  const GameState& s = run.game.state;
  EXPECT_EQ(s.skipStandings, 0);
  EXPECT_EQ(s.playerName[1], "");
  EXPECT_EQ(s.bank[1], 500);
}

TEST(Round, AZeroAtAStakeQuestionAfterAWonRoundShowsTheNewMoneyOnTheCashScreen) {
  Round run({"1", "ANNA", "3", "100"});
  run.cues = {{asking("ANNA $ 1000"), line("2")},
              {asking("ANNA,quanto punti su"), line("0")},
              {isMenu, {keys::escape}}};
  EXPECT_TRUE(run.run());
  ASSERT_EQ(run.next, run.cues.size());
  ASSERT_EQ(run.game.state.winner, 3) << "the race of this time of day";
  ASSERT_TRUE(run.cashScreen.has_value());
  const ScreenState& cash = *run.cashScreen;
  EXPECT_EQ(testing::screenRow(cash, 18), "┌───────┐");
  EXPECT_EQ(testing::screenRow(cash, 19), "│ 1000$ │");
  EXPECT_EQ(testing::screenRow(cash, 20), "└───────┘");
  EXPECT_EQ(testing::screenRow(cash, 23), "ANNA");
}

TEST(Round, WithSoundOffOnlyTheBeepsSoundAndEveryWaitKeepsItsLength) {
  std::vector<std::vector<Picture>> spans;
  std::vector<std::vector<Note>> notes;
  for (const KeyPress menuKey : {keys::character('x'), keys::character('S')}) {
    // Horse 6 is refused with a beep; ANNA then stakes her whole bank on horse 1, a loser.
    Round run({"1", "ANNA", "6", "1", "500"}, menuKey);
    run.cues = {{isAllBrokeEnding, {keys::character('k')}}, {isMenu, {keys::escape}}};
    EXPECT_TRUE(run.run());
    ASSERT_EQ(run.next, run.cues.size());
    ASSERT_EQ(run.game.state.winner, 3) << "the race of this time of day";
    std::vector<Picture> span;
    bool inSpan = false;
    for (const Picture& p : run.pictures) {
      if (p.content.find("LISTA CAVALLI") != std::string::npos) inSpan = true;
      if (inSpan) span.push_back(p);
      if (p.content.find("ECCEZIONALE") != std::string::npos) break;
    }
    spans.push_back(span);
    notes.push_back(testing::notesHanded(run.console.sound()));
  }
  const std::vector<Picture>& on = spans[0];
  const std::vector<Picture>& off = spans[1];

  // Sound off: the one beep of the refused horse and nothing else.
  EXPECT_EQ(notes[1], std::vector<Note>{testing::kBeep});
  ASSERT_FALSE(notes[0].empty());
  EXPECT_EQ(notes[0].front(), testing::kBeep);
  EXPECT_GT(notes[0].size(), 200u);

  // The same pictures in the same order; with sound on the cleared ending screen also shows while
  // the all-broke tune plays.
  std::vector<Picture> onSeen;
  for (const Picture& p : on) {
    if (!p.clearedEnding) onSeen.push_back(p);
  }
  EXPECT_EQ(onSeen.size() + 1, on.size()) << "one cleared ending screen";
  ASSERT_EQ(onSeen.size(), off.size());
  for (std::size_t k = 0; k < off.size(); ++k) {
    // Graphics pictures carry their pixels: a failure shows the dump of the text part only.
    ASSERT_TRUE(onSeen[k].content == off[k].content)
        << "picture " << k << " with sound on:\n"
        << onSeen[k].content.substr(0, onSeen[k].content.find("background"));
  }

  // Every interval between two pictures lasts as long, to a clock tick, except those that hold a
  // tune or paced tones, which are longer by exactly that.
  const auto ticks = [](std::int64_t n) { return sound::tickStart(n); };
  for (std::size_t k = 1; k < off.size(); ++k) {
    const Micros extra = (onSeen[k].at - onSeen[k - 1].at) - (off[k].at - off[k - 1].at);
    Micros low = 0, high = 0;
    const std::string& content = off[k].content;
    if (content.find("Ha vinto") != std::string::npos &&
        off[k - 1].content.find("Ha vinto") == std::string::npos) {
      // The end-of-race tune (2974 ticks) follows the last hoofbeats (32) and returns with at most
      // 10 ticks to play.
      low = ticks(32 + 2974 - 11);
      high = ticks(32 + 2974);
    } else if (content.find("ECCEZIONALE") != std::string::npos) {
      // The farewell's 172 paced tones of 5 ticks, then the all-broke tune (1960 ticks).
      low = ticks(172 * 5 - 1 + 1960 - 11);
      high = ticks(172 * 5 + 1960);
    }
    EXPECT_GE(extra, low - kClockTick) << "interval before picture " << k;
    EXPECT_LE(extra, high + kClockTick) << "interval before picture " << k;
  }
}

// The notes of the effects, as the timer's divisors and lengths in sound ticks.
Note tone(int hertz, std::uint32_t ticks) {
  return Note{static_cast<std::uint16_t>(sound::kTimerHz / hertz), ticks, 0};
}
// A note of a music string: it sounds for its length less an eighth, then is silent.
Note musicNote(std::uint16_t divisor, std::uint32_t length) {
  return Note{divisor, length - length / 8, static_cast<std::uint16_t>(length / 8)};
}
Note pause(std::uint32_t length) {
  return musicNote(sound::kSilentDivisor, length);
}
// Octave 4 of the music strings: the octave-0 divisors shifted right by 4.
constexpr std::uint16_t kC = 18078 >> 4, kD = 16070 >> 4, kE = 14463 >> 4, kF = 13559 >> 4,
                        kG = 12052 >> 4, kA = 10847 >> 4;

using Notes = std::vector<Note>;

Notes hoofbeats(int steps) {
  Notes notes;
  for (int k = 0; k < steps; ++k) {
    notes.push_back(tone(500, 16));
    notes.push_back(tone(200, 16));
  }
  return notes;
}

// Tempo 120: a whole note is 1165 ticks, 1/8 145, 1/10 116, 1/12 97, 1/5 233.
const Notes kEndOfRaceTune = {pause(116),         musicNote(kG, 145), pause(97),
                              musicNote(kG, 145), musicNote(kG, 145), musicNote(kG, 233),
                              musicNote(kE, 116), musicNote(kF, 116), musicNote(kG, 116),
                              musicNote(kE, 116), musicNote(kF, 116), musicNote(kG, 116),
                              musicNote(kE, 116), musicNote(kF, 116), musicNote(kG, 1165)};
// 1/16 72, 1/4 291, 1/2 582.
const Notes kAllBrokeTune = {musicNote(kG, 145), musicNote(kG, 145), musicNote(kE, 145),
                             musicNote(kA, 145), musicNote(kG, 145), pause(72),
                             musicNote(kE, 291), musicNote(kF, 145), musicNote(kD, 145),
                             musicNote(kC, 582)};

Notes farewellTones() {
  Notes notes;
  for (int start = 400; start >= 100; start -= 100) {
    for (int f = start; f <= start + 50; ++f) notes.push_back(tone(f, 5));  // 0.15 ticks
  }
  notes.push_back(tone(37, 768));  // 24 clock ticks
  return notes;
}

Notes cashSweeps() {
  Notes notes;
  for (int f = 200; f <= 400; f += 20) notes.push_back(tone(f, 3));   // 0.1 ticks
  for (int f = 400; f >= 200; f -= 10) notes.push_back(tone(f, 22));  // 0.7 ticks
  return notes;
}

std::vector<std::string> shown(const Notes& notes) {
  std::vector<std::string> text;
  for (const Note& n : notes) {
    text.push_back(std::to_string(n.divisor) + "/" + std::to_string(n.sounding) + "/" +
                   std::to_string(n.silent));
  }
  return text;
}

TEST(Round, TheSoundsOfARaceASettlementAndACashScreenAreTheirEffectsNoteForNote) {
  // Game 1: ANNA stakes her whole bank on a loser and goes home; BRUNO wins, then ends the game
  // with a 0 at his next stake: the cash screen. Game 2: CARLA goes broke: the all-broke ending.
  Round run({"2", "ANNA", "BRUNO", "1", "3", "500", "100"});
  run.cues = {{asking("BRUNO $ 1000"), line("2")},
              {asking("BRUNO,quanto punti su"), line("0")},
              {isMenu, {keys::f(2)}},
              {asking("Quanti giocatori"), line("1")},
              {asking("COME TI CHIAMI"), line("CARLA")},
              {asking("CARLA,su che cavallo"), line("2")},
              {asking("CARLA,quanto punti su"), line("500")},
              {showing("Premi un tasto per farli partire"), {keys::character('k')}},
              {isAllBrokeEnding, {keys::character('k')}},
              {isMenu, {keys::escape}}};
  run.host.setGrace(3 * kRoundGrace);
  EXPECT_TRUE(run.run());
  ASSERT_EQ(run.game.state.winner, 1) << "the second race of this time of day";
  ASSERT_EQ(run.next, run.cues.size()) << "every screen was reached";
  ASSERT_EQ(run.races, 2);

  // The hoofbeats of a drawn step are handed after its picture, before the next step's.
  std::array<int, 3> steps{};
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    const RaceStep& s = run.steps[k];
    const int step = ++steps[static_cast<std::size_t>(s.race)];
    if (step > 1) {
      EXPECT_EQ(s.notes, run.steps[k - 1].notes + 2) << "race " << s.race << " step " << step;
    }
  }

  Notes expected = hoofbeats(steps[1]);
  for (const Notes& effect : {kEndOfRaceTune, farewellTones(), cashSweeps(), hoofbeats(steps[2]),
                              kEndOfRaceTune, farewellTones(), kAllBrokeTune}) {
    expected.insert(expected.end(), effect.begin(), effect.end());
  }
  EXPECT_EQ(shown(testing::notesHanded(run.console.sound())), shown(expected));
}

struct RaceKeyCase {
  const char* name;
  std::optional<KeyPress> key;  // pressed as the fifth drawn step shows
  int beeps;
  std::string firstQuestion;  // row 17 of the next round
};

TEST(Round, KeysDuringTheRaceChangeNothingInItCtrlBreakBeepsAndDigitsWaitForTheNextQuestion) {
  const std::string question = "    ANNA,su che cavallo punti (batti il numero)?";
  const RaceKeyCase cases[] = {
      {"no key", std::nullopt, 0, question},
      {"Ctrl+Break: one beep", keys::ctrlBreak, 1, question},
      {"a digit: the next round's first answer", keys::character('3'), 0, question + " 3"},
  };
  std::optional<std::vector<RaceStep>> baseline;
  for (const RaceKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Round run({"1", "ANNA", "2", "100"});
    run.onRaceStep = [&](int step) {
      if (step == 5 && c.key) run.console.pressKey(*c.key);
    };
    EXPECT_FALSE(run.run());
    ASSERT_EQ(run.game.state.winner, 3) << "the race goes on unchanged";
    EXPECT_EQ(run.beeps(), c.beeps);
    ASSERT_GT(run.steps.size(), 5u);
    if (!baseline) baseline = run.steps;
    ASSERT_EQ(run.steps.size(), baseline->size());
    for (std::size_t k = 0; k < run.steps.size(); ++k) {
      EXPECT_EQ(run.steps[k].positions, (*baseline)[k].positions) << "step " << k + 1;
    }
    const ScreenState& screen = run.console.screen();
    EXPECT_EQ(testing::screenRow(screen, 2), moneyLine({{"ANNA", 400}}));
    EXPECT_EQ(testing::screenRow(screen, 17), c.firstQuestion);
  }
}

}  // namespace
}  // namespace zr::game
