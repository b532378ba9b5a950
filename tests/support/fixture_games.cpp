/*
 * Plays whole games on the headless host from scripts and returns the text of their recording. At
 * its sleeps the game gives the host a chance to look at the console's screen, recognise what is
 * being asked and press the matching keys. The script supplies the menu keys in order and a
 * function that answers each question from the game number, round, player and game state. The host
 * keeps those numbers itself, from the screens and keys it sees go by, so a script stays in step
 * with the game without fixed times.
 */
#include "support/fixture_games.h"

#include <deque>
#include <sstream>
#include <stdexcept>

#include "frontend/common/recorder.h"
#include "frontend/headless/headless_host.h"
#include "game/main_loop.h"

namespace zr::testing {

namespace {

constexpr Micros kSecond = 1'000'000;
constexpr KeyPress kEnter{13, scan::enter, 0};
constexpr KeyPress kEscape{27, scan::escape, 0};
constexpr KeyPress kF1{0, scan::f1, 0};
// Function keys have consecutive scan codes, so F2 is the one after F1.
constexpr KeyPress kF2{0, scan::f1 + 1, 0};
constexpr KeyPress kSpace{' ', 57, 0};
constexpr KeyPress kCtrlBreak{0, scan::scrollLock, shift::ctrl};

KeyPress typed(char c) {
  return KeyPress{static_cast<std::uint8_t>(c), 0, 0};
}

// The text of one row of the text screen, as the bytes the game printed.
std::string rowText(const ScreenState& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width; ++column) {
    text.push_back(static_cast<char>(screen.cell(row, column).character));
  }
  return text;
}

// Rows are searched one at a time, so a text that runs over two rows is not found.
bool screenShows(const ScreenState& screen, std::string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (rowText(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The headless host with the scripted player at every sleep.
class FixtureHost final : public frontend::HeadlessHost {
 public:
  // The script is held by reference and must outlive the host; the menu keys are copied because
  // they are used up one by one.
  FixtureHost(const FixtureScript& script, Micros timeOfDay)
      : HeadlessHost(timeOfDay),
        script_(script),
        menuKeys_(script.menuKeys.begin(), script.menuKeys.end()) {}

  // The game it plays, before the program starts.
  void play(game::Game& game) {
    // Has to run before the first sleep, which uses game_. The game cannot come through the
    // constructor, since its console is itself built on this host.
    game_ = &game;
    attach(game.console);
  }

  void present(const ScreenState&) override {}

  void sleepUntil(Micros deadline) override {
    // Looks only when earlier key presses are used up, so that a question still on the screen is
    // not answered twice. Looking before the sleep lets the new keys arrive during it.
    if (scriptDone() && !game_->console.keyWaiting()) look();
    HeadlessHost::sleepUntil(deadline);
  }

 private:
  void look() {
    const ConsoleScreen& screen = game_->console.screen();
    if (screen.mode == ScreenMode::graphics) {
      // The first look in graphics mode starts a new race, and any look in text mode ends it.
      // However many sleeps a race has, round_ thus rises by one.
      if (!inRace_) {
        inRace_ = true;
        ++round_;
        raceSleeps_ = 0;
      }
      ++raceSleeps_;
      // Steps count from 1 and cover only the sleeps that reach look(). As F2 sets round_ back to
      // 0, the breaks belong to the first race of a game.
      for (const int step : script_.breaksAtRaceSteps) {
        if (round_ == 1 && raceSleeps_ == step) pressWhenIdle(kCtrlBreak, 0);
      }
      return;
    }
    inRace_ = false;
    // A visible cursor marks a question waiting for input, and the cursor's row holds its wording.
    // This is tested first, so the menu and "press a key" texts matter only while the cursor is
    // hidden.
    if (screen.cursorVisible) {
      answerQuestion(rowText(screen, screen.cursorRow));
    } else if (screenShows(screen, "Premi:") && screenShows(screen, "per giocare")) {
      // A script that comes back to the menu more often than it has keys stops here with an error.
      if (menuKeys_.empty()) throw std::logic_error("the script has no key left for the menu");
      const KeyPress key = menuKeys_.front();
      menuKeys_.pop_front();
      // Counted when the key is chosen, so the first game is number 1 by the time its questions
      // are answered.
      if (key == kF2) {
        ++games_;
        round_ = 0;
      }
      pressWhenIdle(key, kSecond);
    } else if (screenShows(screen, "Premi un tasto") || screenShows(screen, "DATEVI ALL'EPICA")) {
      pressWhenIdle(kSpace, 800'000);
    }
  }

  void answerQuestion(const std::string& row) {
    const game::GameState& state = game_->state;
    Question question = Question::count;
    int player = 0;
    if (row.find("Quanti giocatori") != std::string::npos) {
      question = Question::count;
    } else if (row.find("COME TI CHIAMI") != std::string::npos) {
      question = Question::name;
      // Names are numbered by counting the questions, since the row does not say whose name is
      // wanted: with none asked yet, this is player 1.
      player = namesAsked_ + 1;
    } else {
      const bool horse = row.find(",su che cavallo") != std::string::npos;
      // A question that is not recognised gets no keys.
      if (!horse && row.find(",quanto punti su ") == std::string::npos) return;
      question = horse ? Question::horse : Question::stake;
      const std::size_t at = row.find(',');
      for (int i = 1; i <= static_cast<int>(state.playerCount); ++i) {
        const std::string& name = state.playerName[static_cast<std::size_t>(i)];
        // The name must end right at the first comma, whatever stands before it. For "ANNA,su che
        // cavallo" the comma is at 4 and the comparison starts at 0; the size check keeps that
        // subtraction from wrapping below zero. If no name fits, player stays 0.
        if (!name.empty() && at >= name.size() &&
            row.compare(at - name.size(), name.size(), name) == 0) {
          player = i;
        }
      }
    }
    // The number of players is asked before the names, so it restarts their numbering.
    if (question == Question::count) namesAsked_ = 0;
    if (question == Question::name) ++namesAsked_;
    // round_ counts races already begun, so bets placed before the first race belong to round 1.
    // Questions outside a round get 0.
    const int round = question == Question::horse || question == Question::stake ? round_ + 1 : 0;
    // All lines are queued at once: a script that expects a refusal gives the refused answer and
    // its replacement together. An empty list presses nothing, while an empty line would still
    // press Enter.
    for (const std::string& line : script_.answer(question, games_, round, player, state)) {
      Micros delay = 700'000;
      for (const char c : line) {
        pressWhenIdle(typed(c), delay);
        delay = 150'000;
      }
      pressWhenIdle(kEnter, 250'000);
    }
  }

  const FixtureScript& script_;
  game::Game* game_ = nullptr;
  std::deque<KeyPress> menuKeys_;
  int games_ = 0;
  int round_ = 0;  // races run in this game
  int namesAsked_ = 0;
  bool inRace_ = false;
  int raceSleeps_ = 0;
};

// Gives every return in a script's lambda the same type; a bare braced list would leave the
// compiler nothing to deduce it from.
std::vector<std::string> lines(std::initializer_list<std::string> all) {
  return all;
}

// The fraction is cut off, so a balance of 250.75 is typed as 250 and the stake stays within the
// bank.
std::string whole(Number value) {
  return std::to_string(static_cast<long long>(value));
}

// Each entry holds a name, the menu keys, the answer function and the race steps for Ctrl+Break.
// The menu keys must match the course of the game: F2 for each game begun and Esc last, to leave
// the program.
std::vector<FixtureScript> makeScripts() {
  std::vector<FixtureScript> scripts;

  // One player staking everything on horse 3 until nothing is left: the all-broke ending.
  scripts.push_back({"one-player-all-broke",
                     {kF2, kEscape},
                     [](Question q, int, int, int player, const game::GameState& s) {
                       switch (q) {
                         case Question::count:
                           return lines({"1"});
                         case Question::name:
                           return lines({"ANNA"});
                         case Question::horse:
                           return lines({"3"});
                         case Question::stake:
                           return lines({whole(s.bank[static_cast<std::size_t>(player)])});
                       }
                       return lines({});
                     },
                     {}});

  // Three players: two stake everything every round until they are sent home, the third stakes
  // little, with refused answers now and then, and ends the game with a 0 at a stake question
  // once someone has gone home and three rounds are played.
  scripts.push_back({"three-players-zero-at-stake",
                     {kF2, kEscape},
                     [](Question q, int, int round, int player, const game::GameState& s) {
                       // Players count from 1, so the empty entry fills index 0.
                       static const char* const kNames[] = {"", "ANNA", "BRUNO", "CARLA"};
                       switch (q) {
                         case Question::count:
                           return lines({"3"});
                         case Question::name:
                           return lines({kNames[player]});
                         case Question::horse: {
                           const std::string& name = s.playerName[static_cast<std::size_t>(player)];
                           // Horse 9 is the answer to be refused; the second line then gives 1 % 5
                           // + 1 = 2. In later rounds the same formula stays within 1 to 5, with
                           // round 5 giving horse 1.
                           if (name == "CARLA" && round == 1)
                             return lines({"9", std::to_string(round % 5 + 1)});
                           return lines({name == "ANNA"    ? "1"
                                         : name == "BRUNO" ? "2"
                                                           : std::to_string(round % 5 + 1)});
                         }
                         case Question::stake: {
                           const std::string& name = s.playerName[static_cast<std::size_t>(player)];
                           if (name != "CARLA")
                             return lines({whole(s.bank[static_cast<std::size_t>(player)])});
                           // Both conditions are needed: with all three players still in at round
                           // 3, CARLA goes on staking 50, and the 0 waits until playerCount has
                           // dropped.
                           if (round >= 3 && s.playerCount < 3) return lines({"0"});
                           if (round == 2) return lines({"99999", "50"});
                           return lines({"50"});
                         }
                       }
                       return lines({});
                     },
                     {}});

  // Two players for ten rounds of small stakes, then a 0 at a horse question: the final cash
  // screen. The benchmark replays this one.
  scripts.push_back({"ten-rounds",
                     {kF2, kEscape},
                     [](Question q, int, int round, int player, const game::GameState&) {
                       switch (q) {
                         case Question::count:
                           return lines({"2"});
                         case Question::name:
                           return lines({player == 1 ? "DORA" : "EZIO"});
                         case Question::horse:
                           // Ten rounds are bet and raced, and the 0 comes at the first horse
                           // question of round 11.
                           if (round > 10) return lines({"0"});
                           // The two players' numbers differ by one, so they pick different
                           // horses: in round 1 DORA takes 3 and EZIO 4.
                           return lines({std::to_string((round + player) % 5 + 1)});
                         case Question::stake:
                           return lines({player == 1 ? "20" : "35"});
                       }
                       return lines({});
                     },
                     {}});

  // The sound switched off for a game of two rounds, then on again for another, both ended with a
  // 0 at a horse question; a 0 for the number of players in between.
  scripts.push_back({"sound-off-and-on",
                     {typed('s'), kF2, kF2, typed('S'), kF2, kEscape},
                     [](Question q, int game, int round, int, const game::GameState&) {
                       switch (q) {
                         case Question::count:
                           // The three F2 keys make games 1, 2 and 3; the second ends at once with
                           // 0 players, leaving 1 and 3 to be played.
                           return lines({game == 2 ? "0" : "1"});
                         case Question::name:
                           return lines({"FEDE"});
                         case Question::horse:
                           return lines({round > 2 ? "0" : "4"});
                         case Question::stake:
                           return lines({"100"});
                       }
                       return lines({});
                     },
                     {}});

  // Ctrl+Break pressed twice during the first race (its beeps among the hoofbeats), then a 0.
  scripts.push_back({"break-during-race",
                     {kF2, kEscape},
                     [](Question q, int, int round, int, const game::GameState&) {
                       switch (q) {
                         case Question::count:
                           return lines({"1"});
                         case Question::name:
                           return lines({"GINO"});
                         case Question::horse:
                           // The 0 comes in round 2, after the one race that has the breaks.
                           return lines({round > 1 ? "0" : "5"});
                         case Question::stake:
                           return lines({"200"});
                       }
                       return lines({});
                     },
                     {3, 7}});

  // The instructions, twice, and Esc.
  scripts.push_back({"instructions",
                     {kF1, kF1, kEscape},
                     [](Question, int, int, int, const game::GameState&) { return lines({}); },
                     {}});
  return scripts;
}

}  // namespace

// Built on the first call and kept until the program ends, so references to a script stay valid.
const std::vector<FixtureScript>& fixtureScripts() {
  static const std::vector<FixtureScript> scripts = makeScripts();
  return scripts;
}

std::string recordFixture(const FixtureScript& script, std::string_view programVersion) {
  // A fixed time of day with hundredths past .50, so the two start-up readings round apart.
  constexpr Micros kStart = Micros{15} * 3600 * kSecond + 42 * kSecond + 517'000;
  FixtureHost host(script, kStart);
  Console console(host);
  game::Game game{console, {}};
  host.play(game);
  host.setTimeLimit(Micros{4} * 3600 * kSecond);
  frontend::RecordingText text(programVersion);
  frontend::Recorder recorder(text);
  // Set before the program runs, so that the start-up is in the recording too.
  console.setJournal(&recorder);
  std::ostringstream errors;
  const frontend::ProgramEnd end = frontend::runProgramGuarded(
      console, [&game](Console&) { game::runProgram(game); }, errors);
  // The recording is closed with the way the program ended before that end is judged; a text is
  // returned only for a normal finish.
  recorder.finish(frontend::recording::endKindOf(end), console);
  if (end != frontend::ProgramEnd::finished) {
    throw std::runtime_error("the script of " + script.name + " did not end at Esc on the menu");
  }
  return text.text();
}

}  // namespace zr::testing
