#pragma once
// Moments of the game at which a front end is ended from outside (the window closed, SIGTERM in the
// terminal): a race under way, the winner's tune, and the farewell tones holding the game while 32
// notes wait. The game is played from just before the moment on a record set up for it (two
// players, everything staked), so a run gets there within a second or two of real time; the
// moment is read off the note queue, which the audio thread shares under the sound's lock, so any
// thread can watch for it. Used by the front ends' fault tests and bench/close_bench.cpp.

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <string_view>

#include "console/console.h"
#include "frontend/terminal/terminal_front_end.h"

namespace zr::testing {

enum class Moment {
  raceUnderWay,          // the horses between two steps, the hoofbeats of two steps played
  winnersTune,           // the end-of-race tune queued, the game waiting for its end
  farewellOnAFullQueue,  // a broke player's farewell tones: the game waits for room in the queue
};
inline constexpr Moment kMoments[] = {Moment::raceUnderWay, Moment::winnersTune,
                                      Moment::farewellOnAFullQueue};
std::string_view describe(Moment moment);

class MomentPlay {
 public:
  explicit MomentPlay(Moment moment) : moment_(moment) {}
  MomentPlay(const MomentPlay&) = delete;
  MomentPlay& operator=(const MomentPlay&) = delete;

  // Game thread: plays the game from just before the moment (the race from its first step, the
  // settlement of a race just run, the elimination of a broke player). Returns only when the game
  // got past the moment; an end requested meanwhile passes through as ProgramExit.
  void play(Console& console);

  // Any thread: sleeps until the game is at the moment (true) or the play is over (false).
  bool waitUntilReached() const;
  // After play() ended: true when the game had got past the moment before it was ended.
  bool pastTheMoment() const { return past_; }

 private:
  bool reachedNow() const;  // with mutex_ held
  void finished(Console& console);

  Moment moment_;
  mutable std::mutex mutex_;
  Console* console_ = nullptr;  // while play() runs
  bool over_ = false;
  bool raceFinished_ = false;  // game thread only
  std::atomic<bool> past_{false};
};

// How a run ended: when the end was asked for and when the front end's run returned.
struct Ending {
  bool requested = false;  // false: the game never got to the moment
  std::chrono::steady_clock::time_point requestedAt{};
  std::chrono::steady_clock::time_point returnedAt{};
  bool pastTheMoment = false;
};

// The fault tests' runs, each a death test's child: the audio drives they are run with, and how
// long a run may take before it counts as a hang (SIGALRM then ends it).
struct AudioDrive {
  const char* name;
  const char* driver;  // SDL_AUDIODRIVER: none names no driver, so there is no device
  const char* errors;  // what the run says on standard error (once a terminal is back), as a regex
};
inline constexpr AudioDrive kAudioDrives[] = {
    {"the dummy audio device", "dummy", "^$"},
    {"no audio device", "none", "^zembo-race: no audio device \\(.*\\); playing in silence\n$"},
};
inline constexpr unsigned kHangSeconds = 20;

// In the child, once the run is over: exits with 101 when the game never got to the moment and with
// 102 when it had got past it `when` the end came ("the window closed"); returns otherwise.
void exitUnlessEndedAtTheMoment(Moment moment, const Ending& ending, std::string_view when);

// Opens the window on the drivers the environment names, plays the game from just before the
// moment and closes the window (SDL_QUIT, which a window manager's close becomes) once the game is
// there. Returns the window's exit status, or -1 when it could not open (the reason on `errors`).
int closeWindowAt(Moment moment, Ending& ending, std::ostream& errors);

// Plays the game in the terminal of standard input and output from just before the moment and
// sends the process SIGTERM once the game is there. Returns the terminal's exit status. The caller
// blocks the terminal's signals (blockTerminalSignals) before it starts any thread of its own.
int terminateTerminalAt(Moment moment, const frontend::terminal::TerminalOptions& options,
                        Ending& ending, std::ostream& errors);
void blockTerminalSignals();

}  // namespace zr::testing
