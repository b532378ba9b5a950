// The real program played in a pseudo-terminal, as a person plays it in a terminal: keys typed on
// the terminal, the screen read back by replaying the program's output on the model terminal, the
// terminal's modes read after it ended, stopped or was signalled from outside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/common/recording.h"
#include "frontend/posix/ending_signals.h"
#include "support/pty_program.h"
#include "support/terminal_model.h"

#ifndef ZR_PROGRAM_PATH
#error "ZR_PROGRAM_PATH: the built zembo-race, given by the build"
#endif

namespace zr::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kScreenTimeout = 30s;  // generous: sanitized builds on a busy machine are slow
const std::string ESC = "\x1b";
const std::string kF1 = ESC + "OP";
const std::string kF2 = ESC + "OQ";

// The program's clock at ten times the real pace: these tests check what the game shows and how
// the terminal is kept, not how long it waits. The Esc timeout stays real.
const std::string kFasterClock = "ZR_TEST_CLOCK_RATE=10";
const std::string kRealClock = "ZR_TEST_CLOCK_RATE=1";
// The whole game's, slower: its countdown (3 s) must stay long enough to be read back even under a
// sanitizer on a busy machine. The terminal shows the latest screen, so a screen shown for less
// time than the front end's thread is kept waiting is never drawn: under ThreadSanitizer, on two
// loaded cores, that was more than the countdown's 0.75 s at 4 times the pace.
#if defined(__SANITIZE_THREAD__)
#define ZR_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZR_UNDER_THREAD_SANITIZER 1
#endif
#endif
#ifdef ZR_UNDER_THREAD_SANITIZER
const std::string kWholeGameClock = "ZR_TEST_CLOCK_RATE=1";
const std::string kFastReplay = "2";
#else
const std::string kWholeGameClock = "ZR_TEST_CLOCK_RATE=4";
const std::string kFastReplay = "8";
#endif

// The environment the program runs in: no display, a terminal of 256 colours, no sound card
// needed, the faster clock, and whatever the sanitizers are told.
std::vector<std::string> programEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment = {"TERM=xterm-256color", "SDL_AUDIODRIVER=dummy",
                                          "PATH=/usr/bin:/bin", kFasterClock};
  for (const char* name :
       {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "TMPDIR"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // What the test gives takes the place of the same variable above.
  for (const std::string& variable : extra) {
    const std::string name = variable.substr(0, variable.find('=') + 1);
    std::erase_if(environment, [&](const std::string& v) { return v.starts_with(name); });
    environment.push_back(variable);
  }
  return environment;
}

// The program run without a terminal, through a shell's redirections (how it chooses; a replay
// checked in virtual time).
struct ProgramRun {
  int status = -1;
  std::string output;
};
ProgramRun runWithoutTerminal(const std::string& args) {
  const std::string command =
      "env -i PATH=/usr/bin:/bin " + std::string(ZR_PROGRAM_PATH) + " " + args + " </dev/null 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int waitStatus = pclose(pipe);
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return run;
}

// Raw mode as the game keeps it: keys one by one, no echo, Ctrl+C and Ctrl+Z as keys.
bool rawModes(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
         (modes.c_iflag & (IXON | ICRNL)) == 0 && modes.c_cc[VMIN] == 0 && modes.c_cc[VTIME] == 0;
}

class PlayInTerminal : public ::testing::Test {
 protected:
  void start(int columns = 80, int rows = 25, const std::vector<std::string>& args = {"--terminal"},
             const std::vector<std::string>& extraEnvironment = {}) {
    model_ = std::make_unique<TerminalModel>(columns, rows);
    model_->acceptLineEndsOnNormalScreen();
    program_ = std::make_unique<PtyProgram>(ZR_PROGRAM_PATH, args,
                                            programEnvironment(extraEnvironment), columns, rows);
    ASSERT_TRUE(program_->ok());
  }

  // Reads the program's output onto the model until `condition` holds; false on timeout.
  // A screen the game shows briefly (the countdown) may go by within one read on a busy machine:
  // the condition is looked at between every two sequences the program sent, and once it held the
  // wait is over.
  bool waitFor(const std::function<bool(const TerminalModel&)>& condition) {
    bool held = condition(*model_);
    return program_->readUntil([&] { return held; }, kScreenTimeout,
                               [&](std::string_view bytes) {
                                 feedInSteps(bytes, [&] { held = held || condition(*model_); });
                               });
  }
  // Feeds the bytes to the model a sequence at a time, calling `step` after each.
  void feedInSteps(std::string_view bytes, const std::function<void()>& step) {
    while (!bytes.empty()) {
      const std::size_t next = bytes.find('\x1b', 1);
      const std::size_t length = next == std::string_view::npos ? bytes.size() : next;
      model_->feed(bytes.substr(0, length));
      bytes.remove_prefix(length);
      step();
    }
  }
  // The text is on some row of the screen.
  bool waitForText(const std::string& text) {
    return waitFor([&](const TerminalModel& m) { return rowWith(m, text) >= 0; });
  }
  static int rowWith(const TerminalModel& m, const std::string& text) {
    for (int row = 0; row < m.rows(); ++row) {
      if (m.rowText(row).find(text) != std::string::npos) return row;
    }
    return -1;
  }
  // The word stands in one column, a letter a row.
  static bool readsDown(const TerminalModel& m, std::u32string_view word) {
    const int length = static_cast<int>(word.size());
    for (int column = 0; column < m.columns(); ++column) {
      for (int row = 0; row + length <= m.rows(); ++row) {
        int k = 0;
        while (k < length && m.at(row + k, column).character == word[static_cast<std::size_t>(k)]) {
          ++k;
        }
        if (k == length) return true;
      }
    }
    return false;
  }
  std::string screen() const {
    std::string text;
    for (int row = 0; row < model_->rows(); ++row) text += model_->rowText(row) + "\n";
    return text;
  }

  void type(const std::string& bytes) { program_->type(bytes); }
  // Esc alone: the next key comes after the program's wait for the rest of a sequence.
  void typeEsc() {
    type(ESC);
    program_->readUntil([] { return false; }, 150ms,
                        [&](std::string_view bytes) { model_->feed(bytes); });
  }

  std::optional<int> waitForExit() {
    return program_->waitForExit(kScreenTimeout, [&](std::string_view b) { model_->feed(b); });
  }
  // The terminal as the program found it: its modes, the normal screen, the cursor shown.
  void expectTerminalGivenBack(const std::string& when) {
    EXPECT_TRUE(sameModes(program_->modes(), program_->initialModes())) << when;
    EXPECT_FALSE(model_->onAlternateScreen()) << when;
    EXPECT_TRUE(model_->cursorVisible()) << when;
    EXPECT_FALSE(model_->bracketedPaste()) << when;
  }

  // The signal from outside ends the program with 128 + its number, the terminal given back.
  void expectEndedBy(int signal, const std::string& name) {
    kill(program_->pid(), signal);
    const auto status = waitForExit();
    ASSERT_TRUE(status.has_value()) << name;
    EXPECT_EQ(*status, 128 + signal) << name;
    expectTerminalGivenBack(name);
  }

  // Esc at the menu: the program ends with status 0 and gives the terminal back.
  void quitAtTheMenu() {
    typeEsc();
    const auto status = waitForExit();
    ASSERT_TRUE(status.has_value()) << screen();
    EXPECT_EQ(*status, 0);
    expectTerminalGivenBack("after Esc at the menu");
  }

  // Reads on for a while, as a person looks at the screen.
  void pause(std::chrono::milliseconds time) {
    program_->readUntil([] { return false; }, time,
                        [&](std::string_view bytes) { model_->feed(bytes); });
  }

  // The screen cell by cell (characters, and colours where they change; a blank's foreground is
  // not seen): two runs that show the same give the same text.
  static std::string picture(const TerminalModel& m) {
    std::string text;
    std::uint32_t foreground = 0, background = 0;
    for (int row = 0; row < m.rows(); ++row) {
      for (int column = 0; column < m.columns(); ++column) {
        const TerminalModel::Cell& cell = m.at(row, column);
        const std::uint32_t shownForeground = cell.character == U' ' ? foreground : cell.foreground;
        if (shownForeground != foreground || cell.background != background) {
          foreground = shownForeground;
          background = cell.background;
          text += "[" + std::to_string(foreground) + "/" + std::to_string(background) + "]";
        }
        text += cell.character < 0x80 ? static_cast<char>(cell.character) : '?';
      }
      text += "\n";
    }
    return text;
  }

  // A recording's replay in the terminal at 8 times its pace (2 under ThreadSanitizer; on the whole
  // game's clock): typed
  // keys do not reach the game, the screen `shown` (a picture()) comes up on the way, and the
  // replay ends verified once the terminal is given back.
  void replayShows(const std::string& recording, const std::string& shown) {
    start(80, 25, {"--terminal", "--replay", recording, "--speed", kFastReplay}, {kWholeGameClock});
    // The replay runs past the screen quickly: it is looked for between every two sequences the
    // program sends, not only where a read from the terminal ends.
    bool typed = false;
    bool seen = false;
    std::string last;  // the last picture of the screen after the race, for the message
    std::string errorsWhenSeen;
    const auto watch = [&](std::string_view bytes) {
      feedInSteps(bytes, [&] {
        if (!typed && model_->onAlternateScreen()) {
          type("q");  // once the program reads the keys: not the game's
          typed = true;
        }
        if (!seen && model_->onAlternateScreen()) {
          seen = picture(*model_) == shown;
          if (seen) type("1\r");  // a paste, not the game's either
          if (seen) errorsWhenSeen = model_->errors();
          if (!seen && model_->rowText(1).starts_with("Anna $")) last = picture(*model_);
        }
      });
    };
    program_->readUntil([&] { return seen; }, kScreenTimeout, watch);
    EXPECT_TRUE(seen) << "the replay never showed\n" << shown << "it showed\n" << last;
    EXPECT_EQ(errorsWhenSeen, "");
    const auto status = program_->waitForExit(kScreenTimeout, watch);
    ASSERT_TRUE(status.has_value()) << screen();
    EXPECT_EQ(*status, 0) << screen();
    expectTerminalGivenBack("after the replay");
    // (The line is longer than the terminal is wide: it wraps.)
    EXPECT_GE(rowWith(*model_, "verified: "), 0) << screen();
  }

  void playToTheRace();

  std::unique_ptr<TerminalModel> model_;
  std::unique_ptr<PtyProgram> program_;
};

// Where a test keeps the recording it makes: its own, whatever else runs beside it.
std::string recordingPath(const std::string& name) {
  return ::testing::TempDir() + "zr_play_in_terminal_" + std::to_string(getpid()) + "_" + name +
         ".zrr";
}

// The recording replayed in virtual time: its one line and status.
ProgramRun checkReplay(const std::string& recording) {
  return runWithoutTerminal("--replay " + recording + " --check");
}

#define EXPECT_SCREEN(text) \
  ASSERT_TRUE(waitForText(text)) << "waiting for " << (text) << "\n" << screen()

// From the title to the start of a race: one player, Anna, 100 $ on Catorcione.
void PlayInTerminal::playToTheRace() {
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");
  type(kF2);
  EXPECT_SCREEN("Quanti giocatori (1-4)? ");
  type("1\r");
  EXPECT_SCREEN("COME TI CHIAMI GIOC.  1 ? ");
  type("Anna\r");
  EXPECT_SCREEN("Anna,su che cavallo punti (batti il numero)? ");
  type("3\r");
  EXPECT_SCREEN("Anna,quanto punti su Catorcione");
  type("100\r");
  EXPECT_SCREEN("I cavalli sono sulla linea di partenza");
  type("x");
}

// Recorded as it is played, then replayed twice: verified in virtual time, and in the terminal.
TEST_F(PlayInTerminal, AWholeGameFromTheTitleToEscAtTheMenu) {
  const std::string recording = recordingPath("whole_game");
  start(80, 25, {"--terminal", "--record", recording}, {kWholeGameClock});
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  EXPECT_TRUE(model_->onAlternateScreen());
  EXPECT_FALSE(model_->cursorVisible());
  EXPECT_TRUE(model_->bracketedPaste());
  EXPECT_TRUE(rawModes(program_->modes()));
  // The screen's rows and columns are the terminal's: no frame at 80 x 25.
  EXPECT_EQ(model_->rowText(22).find("Premi un tasto"), 26u) << screen();

  type("x");
  EXPECT_SCREEN("Premi:");
  EXPECT_SCREEN("Suono   > attivo.");
  type("s");
  EXPECT_SCREEN("Suono   > disattivo.");
  // Ctrl+C is the break key: the game beeps and goes on.
  type("\x03");
  type("s");
  EXPECT_SCREEN("Suono   > attivo.");
  type("s");
  EXPECT_SCREEN("Suono   > disattivo.");

  type(kF1);
  EXPECT_SCREEN("I S T R U Z I O N I");
  type("x");
  EXPECT_SCREEN("Premi:");
  // Ctrl+Z opens the instructions as F1 does, for terminals that keep F1: no suspending.
  type("\x1a");
  EXPECT_SCREEN("I S T R U Z I O N I");
  type("x");
  EXPECT_SCREEN("Premi:");

  type(kF2);
  // The cursor shows while a line is typed, where the next character goes.
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    const int row = rowWith(m, "Quanti giocatori (1-4)? ");
    return row >= 0 && m.cursorVisible() && m.cursorRow() == row &&
           m.cursorColumn() ==
               13 + static_cast<int>(std::string("Quanti giocatori (1-4)? ").size());
  })) << screen();
  type("1\r");
  EXPECT_SCREEN("COME TI CHIAMI GIOC.  1 ? ");
  type("Anna\r");
  EXPECT_SCREEN("LISTA CAVALLI");
  EXPECT_SCREEN("Anna,su che cavallo punti (batti il numero)? ");
  type("3");
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    const std::string typed = "    Anna,su che cavallo punti (batti il numero)? 3";
    const int row = rowWith(m, typed);
    return row >= 0 && m.cursorVisible() && m.cursorRow() == row &&
           m.cursorColumn() == static_cast<int>(typed.size());
  })) << "the cursor follows the typing\n"
      << screen();
  type("\r");
  EXPECT_SCREEN("Anna,quanto punti su Catorcione");
  // Pasted at once, a line far longer than the type-ahead's fifteen keys is taken whole (the answer
  // field skips the leading blanks).
  type(std::string(200, ' ') + "100\r");
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    return rowWith(m, "I cavalli sono sulla linea di partenza") >= 0 && !m.cursorVisible();
  })) << "the cursor hidden once the line was entered\n"
      << screen();
  type("x");

  // The race screen in block characters, its texts as characters: the countdown (shown for 3 s,
  // long enough to be read back however busy the machine), the distance scale, ARRIVO.
  EXPECT_SCREEN("P r o n t i   . . .");
  EXPECT_SCREEN("1 0 0   2 0 0");
  ASSERT_TRUE(waitFor([](const TerminalModel& m) { return readsDown(m, U"ARRIVO"); })) << screen();
  // The settlement, on a 40-column screen: two terminal columns a character.
  EXPECT_SCREEN("H a   v i n t o");
  // The next round: 400 $ left, or 1000 $ if Catorcione won.
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    return m.rowText(1).starts_with("Anna $ 400 ") || m.rowText(1).starts_with("Anna $ 1000 ");
  })) << screen();
  EXPECT_SCREEN("Anna,su che cavallo punti (batti il numero)? ");
  // The screen after the race, read a while: long enough for the fast replay to show it too.
  pause(3s);
  const std::string afterTheRace = picture(*model_);

  type("0\r");
  EXPECT_SCREEN("Z E M B O               C A S H");
  EXPECT_SCREEN("Premi:");
  quitAtTheMenu();
  EXPECT_EQ(model_->errors(), "");

  const ProgramRun check = checkReplay(recording);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_TRUE(check.output.starts_with("verified: ")) << check.output;
  replayShows(recording, afterTheRace);
}

TEST_F(PlayInTerminal, EscStopsAReplayWithItsLine) {
  const std::string recording = recordingPath("esc_stops");
  start(80, 25, {"--terminal", "--record", recording});
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");
  pause(3s);
  kill(program_->pid(), SIGTERM);
  ASSERT_EQ(waitForExit(), 128 + SIGTERM);

  start(120, 25, {"--terminal", "--replay", recording});
  EXPECT_SCREEN("Premi:");
  typeEsc();
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << screen();
  EXPECT_EQ(*status, 0);
  expectTerminalGivenBack("after the replay stopped");
  const int row = rowWith(*model_, "stopped at event ");
  ASSERT_GE(row, 0) << screen();
  EXPECT_NE(model_->rowText(row).find(", not verified"), std::string::npos) << screen();
}

// The kept recordings were made on the headless host: each replays in the terminal too.
TEST_F(PlayInTerminal, ARecordingMadeElsewhereReplaysInTheTerminal) {
  start(120, 25,
        {"--terminal", "--replay", "tests/recordings/three-players-zero-at-stake.zrr", "--speed",
         "64"});
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << screen();
  EXPECT_EQ(*status, 0) << screen();
  EXPECT_GE(rowWith(*model_, "verified: "), 0) << screen();
}

// Killed outright during a race, the run leaves a recording of every event up to then, which
// verifies as far as it goes.
TEST_F(PlayInTerminal, ARecordingCutOffByAKillReplaysUpToItsLastWholeEvent) {
  const std::string recording = recordingPath("killed");
  start(80, 25, {"--terminal", "--record", recording});
  playToTheRace();
  if (HasFatalFailure()) return;
  EXPECT_SCREEN("1 0 0   2 0 0");
  type("\x03");  // the break key's beep among the hoofbeats
  pause(300ms);
  kill(program_->pid(), SIGKILL);
  ASSERT_EQ(waitForExit(), 128 + SIGKILL);

  const ProgramRun check = checkReplay(recording);
  EXPECT_EQ(check.status, 3) << check.output;
  EXPECT_TRUE(check.output.starts_with("verified up to event ")) << check.output;
  EXPECT_TRUE(check.output.ends_with("; the recording ends there\n")) << check.output;
}

// A game played in the terminal at a person's pace, kept as tests/recordings/*.zrr (which the suite
// replays with --check): keys typed while the game polls and while it waits, a key held down with
// its repeats, Ctrl+C during the race. ZR_UPDATE_FIXTURES=1 plays it again on the real clock (about
// a minute) and keeps the new recording, to be reviewed in the diff; this test then checks that the
// kept one holds all of that.
const std::string kPersonsPaceFixture = "tests/recordings/terminal-at-a-persons-pace.zrr";

bool updatingFixtures() {
  const char* value = std::getenv("ZR_UPDATE_FIXTURES");
  return value != nullptr && std::string_view(value) == "1";
}

// A key held down: the press, then the terminal's repeats after its delay, at its rate.
void holdKey(PtyProgram& program, const std::string& key, int repeats, TerminalModel& model) {
  const auto readFor = [&](std::chrono::milliseconds time) {
    program.readUntil([] { return false; }, time, [&](std::string_view b) { model.feed(b); });
  };
  program.type(key);
  readFor(500ms);
  for (int i = 0; i < repeats; ++i) {
    program.type(key);
    readFor(33ms);
  }
}

TEST_F(PlayInTerminal, AGameRecordedAtAPersonsPaceIsKept) {
  if (updatingFixtures()) {
    const std::string recording = recordingPath("persons_pace");
    start(80, 25, {"--terminal", "--record", recording}, {kRealClock});
    const auto typeSlowly = [&](const std::string& text) {
      for (const char c : text) {
        type(std::string(1, c));
        pause(std::chrono::milliseconds(140 + 37 * (c % 3)));
      }
    };
    EXPECT_SCREEN("Premi un tasto per iniziare.");
    pause(1200ms);  // the title polls the keys meanwhile
    type("x");
    EXPECT_SCREEN("Premi:");
    pause(800ms);
    holdKey(*program_, "s", 11, *model_);  // twelve switches: the sound on again
    EXPECT_SCREEN("Suono   > attivo.");
    pause(600ms);
    type(kF2);
    EXPECT_SCREEN("Quanti giocatori (1-4)? ");
    pause(700ms);
    typeSlowly("9\r");
    typeSlowly("2");  // typed during the refused answer's beep
    typeSlowly("\r");
    EXPECT_SCREEN("COME TI CHIAMI GIOC.  1 ? ");
    typeSlowly("Ug");
    holdKey(*program_, "o", 6, *model_);
    for (int i = 0; i < 6; ++i) typeSlowly("\x7f");
    typeSlowly("\r");
    EXPECT_SCREEN("COME TI CHIAMI GIOC.  2 ? ");
    typeSlowly("Eva\r");
    EXPECT_SCREEN("Ugo,su che cavallo punti (batti il numero)? ");
    pause(900ms);
    typeSlowly("2\r");
    EXPECT_SCREEN("Eva,su che cavallo punti (batti il numero)? ");
    typeSlowly("5\r");
    EXPECT_SCREEN("Ugo,quanto punti su ");
    typeSlowly("50\r");
    EXPECT_SCREEN("Eva,quanto punti su ");
    typeSlowly("100\r");
    EXPECT_SCREEN("I cavalli sono sulla linea di partenza");
    pause(700ms);
    type("x");
    EXPECT_SCREEN("1 0 0   2 0 0");
    pause(1500ms);
    type("\x03");  // Ctrl+C, the break key, twice during the race
    pause(1700ms);
    type("\x03");
    EXPECT_SCREEN("Ugo,su che cavallo punti (batti il numero)? ");
    pause(1200ms);
    typeSlowly("0\r");
    EXPECT_SCREEN("Premi:");
    pause(500ms);
    type(kF1);
    EXPECT_SCREEN("I S T R U Z I O N I");
    pause(1500ms);
    type("x");
    EXPECT_SCREEN("Premi:");
    pause(600ms);
    quitAtTheMenu();
    std::ifstream made(recording, std::ios::binary);
    std::ofstream(kPersonsPaceFixture, std::ios::binary) << made.rdbuf();
  }

  const frontend::recording::ReadResult read =
      frontend::recording::readRecordingFile(kPersonsPaceFixture);
  ASSERT_TRUE(read.recording) << kPersonsPaceFixture << ": " << read.error;
  using Event = frontend::recording::Event;
  const std::vector<Event>& events = read.recording->events;
  const auto count = [&](const std::function<bool(const Event&)>& which) {
    return std::count_if(events.begin(), events.end(), which);
  };
  EXPECT_GT(count([](const Event& e) { return e.kind == Event::Kind::woke; }), 0)
      << "no wait was woken by a key";
  EXPECT_GT(count([](const Event& e) { return e.kind == Event::Kind::press && e.point.sleeping; }),
            0)
      << "no key came during a wait";
  EXPECT_EQ(count([](const Event& e) {
              return e.kind == Event::Kind::press && e.presses.at(0).scanCode == scan::scrollLock &&
                     (e.presses.at(0).shift & shift::ctrl) != 0;
            }),
            2)
      << "not the two Ctrl+Break presses";
  // The held keys: runs of the same key at the repeat's pace.
  int longestRun = 0, run = 0;
  const Event* previous = nullptr;
  for (const Event& e : events) {
    if (e.kind != Event::Kind::press) continue;
    const bool repeat =
        previous != nullptr && previous->presses == e.presses && e.time - previous->time < 60'000;
    run = repeat ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
    previous = &e;
  }
  EXPECT_GE(longestRun, 6) << "no key held down";

  const ProgramRun check = checkReplay(kPersonsPaceFixture);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_TRUE(check.output.starts_with("verified: ")) << check.output;
}

TEST_F(PlayInTerminal, SignalsFromOutsideEndItWithTheTerminalGivenBack) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    const std::string name = strsignal(signal);
    start();
    ASSERT_TRUE(waitForText("Premi un tasto per iniziare.")) << name << "\n" << screen();
    type("x");
    ASSERT_TRUE(waitForText("Premi:")) << name << "\n" << screen();
    expectEndedBy(signal, name);
  }
}

// Every other signal that would end the program where it stands (a user's kill, timeout -s, a
// CPU limit, the real-time signals): the terminal back first, then the end that signal gives.
TEST_F(PlayInTerminal, EveryOtherSignalThatWouldEndItGivesTheTerminalBackFirst) {
  const std::set<int> notHere = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,           // answered (above)
                                 SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,  // crashes (below)
                                 SIGPIPE};                                    // ignored
  int tried = 0;
  for (const int signal : frontend::endingSignals()) {
    if (notHere.contains(signal)) continue;
    const std::string name = std::to_string(signal) + " " + strsignal(signal);
    start();
    ASSERT_TRUE(waitForText("Premi un tasto per iniziare.")) << name << "\n" << screen();
    expectEndedBy(signal, name);
    ++tried;
  }
  EXPECT_GE(tried, 12 + 30) << "the standard signals and the real-time ones";
}

// » starts a game as F2 does; then a block of answers pasted at once, far more keys than the
// type-ahead's fifteen, in pieces the terminal hands over one read at a time: every answer
// reaches the game.
TEST_F(PlayInTerminal, APastedBlockOfAnswersArrivesWhole) {
  start();
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");
  type("\u00BB");  // in UTF-8: character 175, which F2 types (and Alt+1,7,5 on the PC)
  EXPECT_SCREEN("Quanti giocatori (1-4)? ");
  const std::string answers = "2\rAnna\rBruno\r3\r4\r100\r50\r";
  const std::string paste = ESC + "[200~" + answers + ESC + "[201~";
  for (std::size_t at = 0; at < paste.size(); at += 5) {
    type(paste.substr(at, 5));
    program_->readUntil([] { return false; }, 10ms,
                        [&](std::string_view bytes) { model_->feed(bytes); });
  }
  ASSERT_TRUE(waitForText("I cavalli sono sulla linea di partenza")) << screen();
  type("x");
  EXPECT_SCREEN("P r o n t i   . . .");
  EXPECT_EQ(model_->errors(), "");
}

// While the terminal is too small to show the game, the game stands still: a race does not run
// unseen (on the clock ten times the real pace, the countdown would be long over after the
// second the test waits), keys typed meanwhile do not reach it, and once the terminal is large
// enough again it goes on where it stood.
TEST_F(PlayInTerminal, TooSmallHoldsTheGameWhereItStands) {
  start();
  playToTheRace();
  if (HasFatalFailure()) return;
  EXPECT_SCREEN("P r o n t i   . . .");

  model_->resize(60, 20);
  program_->resize(60, 20);
  EXPECT_SCREEN("Ctrl+C ends it.");
  program_->readUntil([] { return false; }, 1s,
                      [&](std::string_view bytes) { model_->feed(bytes); });
  model_->resize(80, 25);
  program_->resize(80, 25);
  EXPECT_SCREEN("P r o n t i   . . .");
  // The race runs to its end and the next round asks.
  EXPECT_SCREEN("Anna,su che cavallo punti (batti il numero)? ");
  type("0\r");
  EXPECT_SCREEN("Z E M B O               C A S H");
  EXPECT_SCREEN("Premi:");
  quitAtTheMenu();
}

// Keys typed while the terminal is too small do not reach the game; Ctrl+C, which the notice
// names, ends the program there.
TEST_F(PlayInTerminal, WhileTooSmallOnlyCtrlCDoesAnythingAndItEndsTheProgram) {
  start();
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Suono   > attivo.");
  model_->resize(60, 20);
  program_->resize(60, 20);
  EXPECT_SCREEN("Ctrl+C ends it.");
  type("s");
  type(ESC + "[A");
  // Read by the program before the terminal is enlarged.
  program_->readUntil([] { return false; }, 200ms,
                      [&](std::string_view bytes) { model_->feed(bytes); });
  model_->resize(80, 25);
  program_->resize(80, 25);
  EXPECT_SCREEN("Premi:");
  // F1 and back: an "s" that had come through would have been taken before it.
  type(kF1);
  EXPECT_SCREEN("I S T R U Z I O N I");
  type("x");
  EXPECT_SCREEN("Premi:");
  // The menu is drawn line by line: its last line is waited for.
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    return rowWith(m, "Suono   > attivo.") >= 0 || rowWith(m, "Suono   > disattivo.") >= 0;
  })) << screen();
  EXPECT_GE(rowWith(*model_, "Suono   > attivo."), 0) << screen();

  model_->resize(60, 20);
  program_->resize(60, 20);
  EXPECT_SCREEN("Ctrl+C ends it.");
  type("\x03");
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << screen();
  EXPECT_EQ(*status, 128 + SIGINT);
  expectTerminalGivenBack("after Ctrl+C while too small");
}

// Standard error a pipe nobody reads any more: the line the program has for it at its end (no
// audio device) cannot be written, and the program ends as it would have (no SIGPIPE).
TEST_F(PlayInTerminal, AFailedWriteToStandardErrorEndsTheProgramCleanly) {
  model_ = std::make_unique<TerminalModel>(80, 25);
  model_->acceptLineEndsOnNormalScreen();
  const std::string script =
      "{ \"$0\" --terminal 2>&1 >/dev/tty; echo \"status $?\" >/dev/tty; } | :";
  program_ = std::make_unique<PtyProgram>(
      "/bin/sh", std::vector<std::string>{"-c", script, ZR_PROGRAM_PATH},
      programEnvironment({"SDL_AUDIODRIVER=none", kRealClock}), 80, 25);
  ASSERT_TRUE(program_->ok());
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");
  quitAtTheMenu();
  EXPECT_GE(rowWith(*model_, "status 0"), 0) << screen();
}

// A terminal the game cannot draw on gets one line and status 1, before anything is changed.
TEST_F(PlayInTerminal, ADumbTerminalOrALocaleOfAnotherCharacterSetIsToldInOneLine) {
  struct Case {
    std::vector<std::string> environment;
    std::string says;
  };
  const Case cases[] = {
      {{"TERM=dumb"},
       "zembo-race: TERM is dumb; the game needs a terminal that moves its cursor and shows "
       "colours"},
      // Installed or not, the locale names the character set the terminal is meant to have.
      {{"LANG=en_US.ISO-8859-1"},
       "zembo-race: the locale's character set is ISO-8859-1; the game needs a UTF-8 terminal (a "
       "UTF-8 locale, or none)"},
      {{"LANG=C.UTF-8", "LC_ALL=ru_RU.KOI8-R"},
       "zembo-race: the locale's character set is KOI8-R; the game needs a UTF-8 terminal (a "
       "UTF-8 locale, or none)"},
  };
  for (const Case& c : cases) {
    start(200, 25, {"--terminal"}, c.environment);
    const auto status = waitForExit();
    ASSERT_TRUE(status.has_value()) << c.says;
    EXPECT_EQ(*status, 1) << c.says;
    EXPECT_EQ(model_->rowText(0).substr(0, c.says.size()), c.says) << screen();
    EXPECT_EQ(model_->rowText(1).find_first_not_of(' '), std::string::npos) << screen();
    expectTerminalGivenBack(c.says);
  }
  // In the C locale (none set) and in a UTF-8 one, the game plays.
  for (const char* locale : {"LC_ALL=C", "LANG=C.UTF-8"}) {
    start(80, 25, {"--terminal"}, {locale});
    ASSERT_TRUE(waitForText("Premi un tasto per iniziare.")) << locale << "\n" << screen();
    type("x");
    ASSERT_TRUE(waitForText("Premi:")) << locale << "\n" << screen();
    quitAtTheMenu();
  }
}

TEST_F(PlayInTerminal, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  start();
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");

  kill(program_->pid(), SIGTSTP);
  ASSERT_TRUE(program_->readUntil([&] { return program_->state() == 'T'; }, kScreenTimeout,
                                  [&](std::string_view b) { model_->feed(b); }))
      << "the program did not stop";
  waitFor([](const TerminalModel& m) { return !m.onAlternateScreen(); });
  expectTerminalGivenBack("while stopped");

  kill(program_->pid(), SIGCONT);
  ASSERT_TRUE(waitFor([](const TerminalModel& m) {
    return m.onAlternateScreen() && rowWith(m, "Premi:") >= 0;
  })) << screen();
  EXPECT_TRUE(rawModes(program_->modes()));
  // It plays on.
  type("s");
  EXPECT_SCREEN("Suono   > disattivo.");

  quitAtTheMenu();
}

TEST_F(PlayInTerminal, ResizingRedrawsCentredAndTooSmallSaysTheSizeNeeded) {
  start();
  EXPECT_SCREEN("Premi un tasto per iniziare.");
  type("x");
  EXPECT_SCREEN("Premi:");

  // Bytes sent for the old size may still be on their way: the model is resized at once and the
  // redraw, which clears the screen first, is waited for.
  struct Step {
    int columns, rows;
    std::string text;
    int row, column;  // where the text is to be, 0-based
  };
  const Step steps[] = {
      {120, 40, "Premi:", 7 + 9, 20 + 14},  // centred: 20 columns and 7 rows of surround
      {60, 20, "needs a terminal of at least 80\u00D724", -1, -1},
      {80, 24, "Premi:", 9, 14},  // rows 1-24 in place, row 25 left out
      {80, 25, "Premi:", 9, 14},
  };
  for (const Step& s : steps) {
    const std::string name = std::to_string(s.columns) + "x" + std::to_string(s.rows);
    model_->resize(s.columns, s.rows);
    program_->resize(s.columns, s.rows);
    ASSERT_TRUE(waitFor([&](const TerminalModel& m) {
      const int row = rowWith(m, s.text);
      if (row < 0) return false;
      if (s.row < 0) return true;
      return row == s.row && m.rowText(row).find(s.text) == static_cast<std::size_t>(s.column);
    })) << name
        << "\n"
        << screen();
  }
  quitAtTheMenu();
}

TEST_F(PlayInTerminal, ACrashGivesTheTerminalBackBeforeTheProgramDies) {
  for (const int signal : {SIGSEGV, SIGABRT}) {
    const std::string name = strsignal(signal);
    start();
    ASSERT_TRUE(waitForText("Premi un tasto per iniziare.")) << name << "\n" << screen();
    kill(program_->pid(), signal);
    const auto status = waitForExit();
    ASSERT_TRUE(status.has_value()) << name;
    EXPECT_NE(*status, 0) << name;  // the signal's own end (a sanitizer reports it and exits)
    expectTerminalGivenBack(name);
  }
}

TEST_F(PlayInTerminal, WithNoAudioDeviceItPlaysInSilenceAndSaysSoOnceTheTerminalIsBack) {
  // On the real clock the program looks for a device and says it found none; on a faster clock a
  // device, which plays in real time, is not looked for and there is nothing to say.
  struct Case {
    std::string clock;
    int linesSaid;
  };
  for (const Case& c : {Case{kRealClock, 1}, Case{kFasterClock, 0}}) {
    // No such driver: no device. Wide enough for the line said at the end on one row.
    start(120, 25, {"--terminal"}, {"SDL_AUDIODRIVER=none", c.clock});
    EXPECT_SCREEN("Premi un tasto per iniziare.");
    type("x");
    EXPECT_SCREEN("Premi:");
    type(kF2);
    const std::string question = "Quanti giocatori (1-4)? ";
    EXPECT_SCREEN(question);
    // A refused answer beeps, in silence: the game holds its 8 clock ticks, then asks again.
    type("9");
    EXPECT_SCREEN(question + "9");
    type("\r");
    ASSERT_TRUE(waitFor([&](const TerminalModel& m) {
      const int row = rowWith(m, question);
      return row >= 0 && m.rowText(row).find(question + "9") == std::string::npos;
    })) << c.clock
        << "\n"
        << screen();
    type("0\r");
    EXPECT_SCREEN("Premi:");
    quitAtTheMenu();
    // The one line, on the terminal given back.
    int lines = 0;
    for (int row = 0; row < model_->rows(); ++row) {
      if (model_->rowText(row).find("zembo-race:") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, c.linesSaid) << c.clock << "\n" << screen();
    if (c.linesSaid == 0) continue;
    const int row = rowWith(*model_, "zembo-race: no audio device (");
    ASSERT_GE(row, 0) << screen();
    EXPECT_NE(model_->rowText(row).find("); playing in silence"), std::string::npos) << screen();
  }
}

TEST(ChoosingTheTerminal, WithNoDisplayAndNoTerminalOneLineSaysWhy) {
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"", "no display to open a window on, and standard input and output are not terminals"},
      {"--terminal",
       "--terminal needs a terminal, but standard input and output are not terminals"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runWithoutTerminal(c.args);
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(run.output, "zembo-race: " + c.says + "\n") << c.args;
  }
}

}  // namespace
}  // namespace zr::testing
