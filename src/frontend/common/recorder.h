#pragma once
// Records a run as it goes: the console's journal (run_journal.h) written to a recording file, each
// event as it happens and flushed at once (no fsync), so a run that crashes, is killed or loses its
// window keeps everything up to then.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/run_journal.h"
#include "frontend/common/recording.h"
#include "frontend/common/recording_checks.h"

namespace zr::frontend {

// Where a recorder's events go, one after another.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  virtual void write(const recording::Event& event) = 0;
};

// The events as the text of a recording, kept in memory (tests, the page's saved recording).
class RecordingText : public RecordingSink {
 public:
  explicit RecordingText(std::string_view programVersion)
      : text_(recording::headerLine(programVersion)) {}
  void write(const recording::Event& event) override { text_ += recording::eventLine(event); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The events written to a file, each flushed as it comes.
class RecordingFile : public RecordingSink {
 public:
  RecordingFile() = default;
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile() override;

  // Creates the file (or empties it) and writes its first line; false with the reason when it
  // cannot be created or written.
  bool open(const std::string& path, std::string_view programVersion, std::string& error);
  // Writes one event and flushes it; once a write failed, the later ones are dropped.
  void write(const recording::Event& event) override;
  bool failed() const { return failed_; }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

class Recorder : public RunJournal {
 public:
  explicit Recorder(RecordingSink& sink) : sink_(sink) {}

  // Before the run, from a front end that sleeps off empty key polls in batches of its own
  // (Console::batchEmptyPolls): the batch, which a replay takes up.
  void pollsBatched(Micros batch);
  // On the game's thread, once the program has ended: the end and where it came.
  void finish(recording::EndKind end, Console& console);
  // The end event of a run ended `end` at the point where `console` stands now (finish writes it;
  // a recording saved while its run goes on ends with it).
  recording::Event endEvent(recording::EndKind end, Console& console);

  void pressed(std::span<const KeyPress> presses, bool paste, const RunPoint& point,
               Micros now) override;
  void looking(std::uint64_t /*look*/) override {}
  Micros sleeping(const RunPoint& /*point*/, Micros deadline) override { return deadline; }
  Micros slept(const RunPoint& point, Micros deadline, Micros hostNow) override;
  void keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen& screen,
                Micros hostNow) override;
  void clockRead(Micros timeOfDay) override;
  void noteQueued(const Note& note) override { notes_.add(note); }

 private:
  void write(const recording::Event& event);

  RecordingSink& sink_;
  std::mutex mutex_;            // the sink, written from the front end's and the game's threads
  recording::NoteTally notes_;  // game thread
};

}  // namespace zr::frontend
