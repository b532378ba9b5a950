#include "game/cash_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless_host.h"
#include "game/game_run.h"
#include "support/headless_console.h"
#include "support/pc_timer.h"
#include "support/screen_dump.h"

namespace zr::game {
namespace {

namespace keys = zr::testing::keys;
namespace pc = zr::testing::pc;

constexpr Micros kSecond = 1'000'000;

struct Player {
  std::string name;
  Number bank;
};

// The cash screen on its own, on the 80-column text screen the betting round leaves.
struct CashScreenSetUp : testing::HeadlessConsole {
  CashScreenSetUp() {
    host.setTimeLimit(Micros{120} * kSecond);
    console.setTextMode();
    console.setWidth(80);
  }

  void players(const std::vector<Player>& list) {
    game.state.playerCount = static_cast<Number>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      game.state.playerName[i + 1] = list[i].name;
      game.state.bank[i + 1] = list[i].bank;
    }
  }

  Game game{console, {}};
};

class CashScreen : public ::testing::Test, protected CashScreenSetUp {
 protected:
  // Every note the screen played, once the queue has played out: frequencies in Hz.
  std::vector<int> sweeps() {
    console.playMusic("MF");  // waits until whatever is queued has started
    std::vector<int> hertz;
    for (const StartedNote& n : console.sound().startedNotes()) {
      hertz.push_back(static_cast<int>(pc::kTimerHz / n.note.divisor));
    }
    return hertz;
  }
};

// The rising sweep (200 to 400 Hz by 20) then the falling one (400 to 200 Hz by 10) for every
// player, as the timer's divisors give the frequencies back in whole hertz.
std::vector<int> expectedSweeps(int players) {
  const auto back = [](int f) { return static_cast<int>(pc::kTimerHz / pc::divisorFor(f)); };
  std::vector<int> hertz;
  for (int p = 1; p <= players; ++p) {
    for (int f = 200; f <= 400; f += 20) hertz.push_back(back(f));
    for (int f = 400; f >= 200; f -= 10) hertz.push_back(back(f));
  }
  return hertz;
}

TEST_F(CashScreen, OnePlayer) {
  players({{"ANNA", 500}});
  showCashScreen(game);
  testing::expectScreenMatchesFixture(console.screen(), "tests/game/fixtures/cash_one_player.txt");
  EXPECT_EQ(sweeps(), expectedSweeps(1));
}

TEST_F(CashScreen, SoundOffDrawsTheSameScreenInTheSameTime) {
  players({{"ANNA", 500}});
  game.state.soundOn = 0;
  showCashScreen(game);
  testing::expectScreenMatchesFixture(console.screen(), "tests/game/fixtures/cash_one_player.txt");
  // Two delays of 300 counts, the 3 s wait and 10000 empty polls, as with sound on.
  EXPECT_GE(host.now(), 8'200'000);
  EXPECT_LE(host.now(), 8'400'000);
  EXPECT_TRUE(sweeps().empty());
}

TEST_F(CashScreen, FourPlayersWithAMoneyTextRunningPastTheLastColumn) {
  // " 1234567$" is 9 characters: player 4's box from column 70 needs columns 70 to 81.
  players({{"ANNA", 500}, {"BRUNO", 0}, {"CARLA", 3000}, {"DOMENICO", 1234567}});
  showCashScreen(game);
  testing::expectScreenMatchesFixture(console.screen(),
                                      "tests/game/fixtures/cash_four_players_long_money.txt");
  EXPECT_EQ(sweeps(), expectedSweeps(4));  // both sweeps for every player, in player order
}

TEST_F(CashScreen, BoxIsThreeRowsAndTheMoneyTextPlusThreeColumnsWide) {
  console.setColor(0, 2);
  drawCashBox(game, 3, 10, " 500$");
  EXPECT_EQ(testing::screenRow(console.screen(), 3), "         ┌──────┐");
  EXPECT_EQ(testing::screenRow(console.screen(), 4), "         │ 500$ │");
  EXPECT_EQ(testing::screenRow(console.screen(), 5), "         └──────┘");
  EXPECT_EQ(console.screen().cell(4, 17).attribute, 0x20);  // 0 on 2, right bar in column 17
  EXPECT_EQ(console.screen().cursorRow, 6);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

// The characters of row `row` from `first` to `last` as stored (code page 437), trailing blanks
// dropped.
std::string cells(const ScreenState& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.cell(row, column).character);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct CashPicture {
  std::string inFrame;  // row 11, columns 23-59: the black area inside the frame
  std::string boxes;    // row 19: the boxes above the names
  std::string names;    // row 23
  friend bool operator==(const CashPicture&, const CashPicture&) = default;
};

std::ostream& operator<<(std::ostream& out, const CashPicture& p) {
  return out << "[" << p.inFrame << "|" << p.boxes << "|" << p.names << "]";
}

// Tones handed to the sound layer so far: those started and those still waiting (the queue's list
// begins with the playing one, which is also the last started; no two neighbouring tones of the
// sweeps are alike).
std::size_t tonesHanded(const Console& console) {
  const std::vector<StartedNote> started = console.sound().startedNotes();
  const std::vector<Note> queued = console.sound().queuedNotes();
  const bool playing = !started.empty() && !queued.empty() && queued.front() == started.back().note;
  return started.size() + queued.size() - (playing ? 1 : 0);
}

TEST_F(CashScreen, PlayerByPlayerTheBoxRisesInTheFrameIsErasedAndFallsAboveTheName) {
  // Every new picture once the frame stands: the first delay shows the box in the frame before its
  // rising sweep, the second the frame emptied after it, and the box above the name stands before
  // the next player's name and box.
  testing::ScriptedHost scripted;
  Console c(scripted);
  scripted.attach(c);
  scripted.setGrace(Micros{30} * kSecond);
  c.setTextMode();
  c.setWidth(80);
  Game g{c, {}};
  g.state.playerCount = 2;
  g.state.playerName[1] = "ANNA";
  g.state.bank[1] = 500;
  g.state.playerName[2] = "BRUNO";
  g.state.bank[2] = 20;
  std::vector<CashPicture> pictures;
  std::vector<std::size_t> tones;  // handed when each picture was first shown
  scripted.watchPresents([&](const ScreenState& screen) {
    if (testing::screenRow(screen, 7).find("C A S H") == std::string::npos) return;
    const CashPicture p{cells(screen, 11, 23, 59), cells(screen, 19, 1, 80),
                        cells(screen, 23, 1, 80)};
    if (pictures.empty() || !(pictures.back() == p)) {
      pictures.push_back(p);
      tones.push_back(tonesHanded(c));
    }
  });

  showCashScreen(g);

  const std::string anna = "\xB3 500$ \xB3";  // columns 35-42 in the frame, 1-8 above the name
  const std::string bruno = "\xB3 20$ \xB3";  // columns 36-42 in the frame, 24-30 above the name
  const std::string names = "ANNA" + std::string(19, ' ') + "BRUNO";
  const std::vector<CashPicture> expected = {
      {std::string(12, ' ') + anna, "", "ANNA"},        {"", "", "ANNA"},
      {std::string(13, ' ') + bruno, anna, names},      {"", anna, names},
      {"", anna + std::string(15, ' ') + bruno, names},
  };
  EXPECT_EQ(pictures, expected);
  // No sound before the first box; ANNA's rise (11 tones) before her box is erased; her fall (21)
  // before BRUNO's box; his rise before his box is erased; his fall last.
  ASSERT_EQ(tones.size(), 5u);
  EXPECT_EQ(tones[0], 0u);
  EXPECT_EQ(tones[1], 11u);
  EXPECT_EQ(tones[2], 32u);
  EXPECT_EQ(tones[3], 43u);
  EXPECT_GE(tones[4], 43u);
  EXPECT_EQ(tonesHanded(c), 64u);
}

struct EscapeCase {
  const char* name;
  std::vector<KeyPress> keysBefore;
  const char* fixture;
};

TEST_F(CashScreen, EscDuringTheWallReturnsAtTheNextCheck) {
  const EscapeCase cases[] = {
      {"Esc read at the first check",
       {keys::escape},
       "tests/game/fixtures/cash_escape_first_check.txt"},
      {"another key swallowed by the first check, Esc at the second",
       {keys::character('x'), keys::escape},
       "tests/game/fixtures/cash_escape_second_check.txt"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CashScreenSetUp run;
    run.players({{"ANNA", 500}});
    for (const KeyPress& k : c.keysBefore) run.console.pressKey(k);

    showCashScreen(run.game);

    testing::expectScreenMatchesFixture(run.console.screen(), c.fixture);
    EXPECT_LT(run.host.now(), kSecond / 10);  // no delays, no waits: back at once
  }
}

struct KeyTimingCase {
  const char* name;
  std::vector<Micros> pressTimes;
  Micros earliestEnd;
  Micros latestEnd;
};

TEST_F(CashScreen, KeysBeforeTheFlushAreDroppedAndAKeyDuringThePollsEndsTheScreen) {
  // One player: 8 empty checks, two delays of 300 counts (0.3 s), the 3 s wait, the flush and up to
  // 10000 empty polls of 0.5 ms (5 s): about 8.3 s in all.
  const KeyTimingCase cases[] = {
      {"no key: all 10000 polls", {}, 8'200'000, 8'400'000},
      {"key during the drawing, flushed", {100'000}, 8'200'000, 8'400'000},
      {"key during the 3 s wait, flushed", {2 * kSecond}, 8'200'000, 8'400'000},
      {"keys during the wait, flushed, and during the polls",
       {2 * kSecond, 5 * kSecond},
       5 * kSecond,
       5 * kSecond + 10'000},
  };
  for (const KeyTimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    CashScreenSetUp run;
    run.players({{"ANNA", 500}});
    for (const Micros t : c.pressTimes) run.host.pressAt(t, keys::character('k'));

    showCashScreen(run.game);

    EXPECT_GE(run.host.now(), c.earliestEnd);
    EXPECT_LE(run.host.now(), c.latestEnd);
    EXPECT_TRUE(run.host.scriptDone());
    EXPECT_FALSE(run.console.keyWaiting());
  }
}

struct InGameCase {
  const char* name;
  std::vector<std::string> lines;  // typed after F2 at the menu
  const char* fixture;
};

TEST(CashScreenInGame, AZeroAtAHorseOrStakeQuestionShowsEveryBankAsTheRoundBegan) {
  const InGameCase cases[] = {
      {"one player, 0 at the horse question",
       {"1", "ANNA", "0"},
       "tests/game/fixtures/cash_one_player.txt"},
      {"four players, 00 at the third stake question after two stakes were accepted",
       {"4", "ANNA", "BRUNO", "CARLA", "DOMENICO", "1", "2", "3", "4", "10", "20", "00"},
       "tests/game/fixtures/cash_four_players.txt"},
  };
  for (const InGameCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::GameRun run;
    run.press('x');
    run.press(keys::f(2));
    for (const std::string& line : c.lines) run.type(line);
    // The last picture of the cash screen, shown as its 3 s wait begins, before the menu is back.
    std::optional<ScreenState> cashScreen;
    bool menuBack = false;
    run.host.setGrace(30 * kSecond);
    run.host.watchPresents([&](const ScreenState& screen) {
      if (testing::screenRow(screen, 7).find("C A S H") != std::string::npos) {
        EXPECT_FALSE(menuBack) << "the cash screen is shown once";
        cashScreen = screen;
      } else if (cashScreen && testing::screenRow(screen, 10).starts_with("              Premi:")) {
        menuBack = true;
      }
    });
    EXPECT_FALSE(run.run());
    ASSERT_TRUE(cashScreen.has_value()) << "no cash screen";
    testing::expectScreenMatchesFixture(*cashScreen, c.fixture);
    EXPECT_TRUE(menuBack) << "the menu follows the cash screen";
  }
}

TEST(CashScreenInGame, AnEscTypedAheadCutsTheWallShortAndTheMenuFollowsAtOnce) {
  testing::GameRun run;
  run.press('x');
  run.press(keys::f(2));
  run.type("1");
  run.type("ANNA");
  // At the horse question a fast typist enters 0 and Esc at once: the Esc waits in the queue and
  // the wall's first check reads it.
  std::optional<Micros> typedAt;
  std::optional<Micros> menuAt;
  run.host.watchPresents([&](const ScreenState& screen) {
    if (!typedAt && screen.cursorVisible &&
        testing::screenRow(screen, 17).find("su che cavallo") != std::string::npos) {
      typedAt = run.host.now();
      for (const KeyPress key : {keys::character('0'), keys::enter, keys::escape}) {
        run.console.pressKey(key);
      }
    } else if (typedAt && !menuAt &&
               testing::screenRow(screen, 10).starts_with("              Premi:")) {
      menuAt = run.host.now();
    }
  });
  EXPECT_FALSE(run.run());
  ASSERT_TRUE(typedAt && menuAt);
  EXPECT_LT(*menuAt - *typedAt, kSecond / 10) << "no delays, no waits";
  // The menu in the wall's colours (15 on 4) and the cash screen's border.
  testing::expectScreenMatchesFixture(run.console.screen(),
                                      "tests/game/fixtures/menu_after_cash_wall_escape.txt");
  EXPECT_TRUE(run.console.sound().startedNotes().empty()) << "no sweeps";
  EXPECT_EQ(run.game.state.playerName[1], "") << "the game has ended";
}

}  // namespace
}  // namespace zr::game
