#pragma once
// Plays a recording back into a console, on whatever host runs it (virtual time for --check, the
// real clock in a window or a terminal, the page): the replay is the console's journal. It hands
// each press over just before the look it was noted before, ends each recorded early sleep at its
// time (and no other sleep early), and checks the key taken, the screen and the notes at every
// recorded key and at the end. A divergence is found where it happens; the host asks at every
// sleep whether the run is to stop there (stopsHere) and then ends it with ProgramExit.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/run_journal.h"
#include "frontend/common/recording.h"
#include "frontend/common/recording_checks.h"

namespace zr::frontend {

struct ReplayOutcome {
  enum class Result { verified, diverged, cutOff, stopped };
  Result result = Result::verified;
  std::string line;  // the one line that tells it

  // The program's exit status: 0 verified or stopped, 1 diverged, 3 cut off.
  int status() const;
};

class Replay : public RunJournal {
 public:
  explicit Replay(recording::Recording recording);
  Replay(recording::Recording recording, Console& console) : Replay(std::move(recording)) {
    attach(console);
  }
  // Before the run: the console it plays into (whose journal it is to be), which then sleeps off
  // its empty key polls in the batches of the recorded run.
  void attach(Console& console);

  // Host: the time of day when the console asks for it (only its first two readings, which the
  // seed reads): the recorded ones in order.
  Micros timeOfDay();

  // Host, at the start of every sleep: true when the run is to end here
  // (its recorded end, a divergence, the end of a cut-off recording, a stop asked for); the host
  // then throws ProgramExit.
  bool stopsHere();

  // Any thread: the front end stops the replay (Esc, the window closed) at the next sleep.
  void requestStop() { stopRequested_ = true; }
  // Any thread: a key typed during the replay. None reaches the game; Esc stops the replay, and
  // then this is true, so that the front end ends the sleep under way.
  bool keyTyped(const KeyPress& press) {
    if (press.scanCode != scan::escape) return false;
    requestStop();
    return true;
  }

  // Once the program has ended (`end`: how it ended): what the replay found, kept in outcome().
  ReplayOutcome finish(recording::EndKind end);
  const std::optional<ReplayOutcome>& outcome() const { return outcome_; }

  void pressed(std::span<const KeyPress> presses, bool paste, const RunPoint& point,
               Micros now) override;
  void looking(std::uint64_t look) override;
  Micros sleeping(const RunPoint& point, Micros deadline) override;
  Micros slept(const RunPoint& /*point*/, Micros /*deadline*/, Micros /*hostNow*/) override {
    return sleepEnd_;
  }
  void keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen& screen,
                Micros hostNow) override;
  void clockRead(Micros /*timeOfDay*/) override {}
  void noteQueued(const Note& note) override { notes_.add(note); }

 private:
  using Event = recording::Event;

  // The events of one kind, in order, and the next one not yet used.
  struct Track {
    std::vector<const Event*> events;
    std::size_t next = 0;
    const Event* front() const { return next < events.size() ? events[next] : nullptr; }
    bool done() const { return next == events.size(); }
  };

  void used(const Event& event);
  void diverge(const Event& event, const std::string& what);
  // Compares the checks of a moment with the recorded ones.
  void check(const Event& event, const ConsoleScreen& screen, bool withNotes);
  bool allUsed() const;
  // The first event not used yet (the end last).
  const Event* nextEvent() const;
  std::string where(const Event& event) const;
  std::string byVersion() const;

  recording::Recording recording_;
  Console* console_ = nullptr;
  Track presses_;
  Track wokes_;
  Track keys_;
  Track clocks_;
  const Event* end_ = nullptr;
  Micros pollBatch_;
  recording::NoteTally notes_;

  std::atomic<bool> stopRequested_{false};
  bool stopped_ = false;  // the run stops at the next sleep: nothing more is handed over
  bool endReached_ = false;
  bool cutOff_ = false;
  bool userStopped_ = false;
  std::optional<std::string> divergence_;
  const Event* lastUsed_ = nullptr;
  std::uint64_t pressesGiven_ = 0;
  std::uint64_t screensCompared_ = 0;
  Micros sleepEnd_ = 0;  // when the sleep under way ends, in the run's time
  std::optional<ReplayOutcome> outcome_;
};

}  // namespace zr::frontend
