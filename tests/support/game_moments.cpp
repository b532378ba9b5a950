/*
 * Plays one part of the game on the front end while a second thread polls the notes handed to the
 * sound, and asks for the end as soon as they show the chosen moment. The two threads share the
 * console pointer: play() publishes it under mutex_ and finished() withdraws it under the same
 * lock, so the watcher never looks at a console the play has let go. The watcher is joined before
 * anyone reads whether the play had got past the moment.
 */
#include "support/game_moments.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include "frontend/posix/signal_pipe.h"
#include "frontend/sdl/window.h"
#include "game/game_state.h"
#include "game/main_loop.h"
#include "game/race_simulation.h"
#include "game/settlement.h"
#include "support/notes.h"
#include "support/pc_timer.h"

namespace zr::testing {

namespace {

// The notes that tell the moments apart, as the player queues them.
constexpr std::uint16_t kHoofbeatHigh = pc::divisorFor(500);
constexpr std::uint16_t kHoofbeatLow = pc::divisorFor(200);
constexpr int kHoofbeatsOfTwoSteps = 4;
constexpr Note kTunesLastNote{753, 1020, 145};       // the long G that ends the winner's tune
// The PC timer's 1,193,182 Hz divided by 37 gives 32248.
constexpr std::uint16_t kFarewellsLastTone = 32248;  // 37 Hz, after the four runs

constexpr auto kWatchInterval = std::chrono::milliseconds(2);

bool hoofbeat(const Note& note) {
  return note.divisor == kHoofbeatHigh || note.divisor == kHoofbeatLow;
}

std::chrono::steady_clock::time_point now() {
  return std::chrono::steady_clock::now();
}

}  // namespace

std::string_view describe(Moment moment) {
  switch (moment) {
    case Moment::raceUnderWay:
      return "during a race";
    case Moment::winnersTune:
      return "during the winner's tune";
    case Moment::farewellOnAFullQueue:
      return "while the farewell tones hold the game on a full note queue";
  }
  return "?";
}

void MomentPlay::play(Console& console) {
  {
    // The lock ends with this block. Held through the game, it would stop the watcher, and
    // finished() would wait for it forever on its own thread.
    const std::lock_guard lock(mutex_);
    console_ = &console;
  }
  // Whichever way the play ends, past the moment or ended at it.
  struct Finish {
    MomentPlay& play;
    Console& console;
    // Runs while ProgramExit unwinds too, which releases a watcher still waiting.
    ~Finish() { play.finished(console); }
  } finish{*this, console};

  game::Game game{console, {}};
  game::startUp(game);  // the sound on, the horses' figures, the banks
  game::GameState& s = game.state;
  s.playerCount = 2;
  s.playerName = {"", "ANNA", "BRUNO", "", ""};
  s.betHorse = {0, 1, 2, 0, 0};
  s.stake = {0, 500, 500, 0, 0};
  s.bank = {0, 0, 0, 0, 0};  // everything staked
  switch (moment_) {
    case Moment::raceUnderWay:
      console.setGraphicsMode();
      game::runRace(game);
      // An exit thrown out of runRace skips this line, so the flag means the race ran to its end.
      raceFinished_ = true;
      break;
    case Moment::winnersTune:
      console.setGraphicsMode();  // the finished race stays on the screen while the tune plays
      s.winner = 1;               // ANNA is paid, BRUNO is sent home
      game::settleRound(game);
      break;
    case Moment::farewellOnAFullQueue:
      console.setTextMode();
      console.setWidth(40);
      // ANNA still has money; BRUNO, left with 0, is the one eliminated.
      s.bank[1] = 3000;
      game::eliminatePlayer(game, 2);
      break;
  }
}

// Judges the play first and reports it over last, so waitUntilReached() cannot return false before
// past_ holds the answer.
void MomentPlay::finished(Console& console) {
  bool past = false;
  switch (moment_) {
    case Moment::raceUnderWay:
      past = raceFinished_;
      break;
    case Moment::winnersTune:  // the announcement follows the tune on a text screen
      past = console.screen().mode != ScreenMode::graphics;
      break;
    case Moment::farewellOnAFullQueue: {  // the last tone queued: the queue let the game go
      const SoundState& sound = console.sound();
      const std::lock_guard lock(sound.mutex);
      const std::vector<Note> notes = notesHanded(sound.player);
      past = std::any_of(notes.begin(), notes.end(),
                         [](const Note& n) { return n.divisor == kFarewellsLastTone; });
      break;
    }
  }
  past_ = past;
  // The sound's lock is already released here. reachedNow() takes it while holding mutex_, so
  // nesting the two the other way round could deadlock.
  const std::lock_guard lock(mutex_);
  console_ = nullptr;
  over_ = true;
}

bool MomentPlay::reachedNow() const {
  if (console_ == nullptr) return false;
  const SoundState& sound = console_->sound();
  const std::lock_guard lock(sound.mutex);
  const NotePlayer& player = sound.player;
  const std::vector<Note> notes = notesHanded(player);
  switch (moment_) {
    case Moment::raceUnderWay:
      return std::count_if(notes.begin(), notes.end(), hoofbeat) >= kHoofbeatsOfTwoSteps;
    case Moment::winnersTune:
      return std::find(notes.begin(), notes.end(), kTunesLastNote) != notes.end();
    case Moment::farewellOnAFullQueue:
      // A full queue alone is not enough: once the last tone is queued, the farewell no longer
      // waits for room.
      return player.full() && std::none_of(notes.begin(), notes.end(), [](const Note& n) {
               return n.divisor == kFarewellsLastTone;
             });
  }
  return false;
}

// Looks again every 2 ms, with mutex_ free during the sleep so that play() and finished() can take
// it.
bool MomentPlay::waitUntilReached() const {
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (over_) return false;
      if (reachedNow()) return true;
    }
    std::this_thread::sleep_for(kWatchInterval);
  }
}

int closeWindowAt(Moment moment, Ending& ending, std::ostream& errors) {
  frontend::WindowFrontEnd front;
  std::string error;
  if (!front.open({.fullscreen = false, .scale = 1, .verbose = false}, error)) {
    errors << "no window: " << error << '\n';
    return -1;
  }
  MomentPlay play(moment);
  std::thread closer([&] {
    // When the play ended first, `requested` stays false and no quit is sent.
    if (!play.waitUntilReached()) return;
    ending.requested = true;
    ending.requestedAt = now();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const int status = front.run([&](Console& console) { play.play(console); }, errors);
  ending.returnedAt = now();
  // The closer uses `play` and `ending` by reference, so it must be done before they are read or
  // go out of scope.
  closer.join();
  ending.pastTheMoment = play.pastTheMoment();
  return status;
}

void exitUnlessEndedAtTheMoment(Moment moment, const Ending& ending, std::string_view when) {
  // Checked first, because a play that ran through unseen may also be past the moment and counts
  // as never reached.
  if (!ending.requested) {
    std::cerr << "the game never got " << describe(moment) << '\n';
    std::exit(101);
  }
  if (ending.pastTheMoment) {
    std::cerr << "the game had got past the moment when " << when << '\n';
    std::exit(102);
  }
}

// A new thread inherits the signal mask of the thread that starts it, which is why the blocking
// has to come before any other thread.
void blockTerminalSignals() {
  constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
  frontend::blockSignals(kSignals);
}

int terminateTerminalAt(Moment moment, const frontend::terminal::TerminalOptions& options,
                        Ending& ending, std::ostream& errors) {
  blockTerminalSignals();  // the terminator below must not take them itself
  MomentPlay play(moment);
  std::thread terminator([&] {
    if (!play.waitUntilReached()) return;
    ending.requested = true;
    ending.requestedAt = now();
    // Addressed to the process; this thread inherited the blocked mask, so the signal is not
    // delivered here.
    kill(getpid(), SIGTERM);
  });
  const int status = frontend::terminal::playInTerminal(
      [&](Console& console) { play.play(console); }, options, errors);
  ending.returnedAt = now();
  terminator.join();
  ending.pastTheMoment = play.pastTheMoment();
  return status;
}

}  // namespace zr::testing
