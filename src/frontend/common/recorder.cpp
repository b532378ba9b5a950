/*
 * Turns the console's journal calls into events and passes them to a sink, which keeps them as
 * text or appends them to a file. Each call fills in just the fields its kind of event needs, and
 * all of them go through Recorder::write, whose mutex keeps events from two threads from mixing.
 * The tally of notes is outside that mutex and belongs to the game's thread.
 */
#include "frontend/common/recorder.h"

#include <cerrno>
#include <cstring>

namespace zr::frontend {

using recording::Event;

RecordingFile::~RecordingFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RecordingFile::open(const std::string& path, std::string_view programVersion,
                         std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const std::string header = recording::headerLine(programVersion);
  // Flushing the header at once brings out a write error here, while the caller can still be told
  // the reason.
  if (std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void RecordingFile::write(const Event& event) {
  // After a failure the last line may be incomplete, so nothing more is put behind it.
  if (file_ == nullptr || failed_) return;
  const std::string line = recording::eventLine(event);
  if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) failed_ = true;
}

void Recorder::write(const Event& event) {
  const std::lock_guard lock(mutex_);
  sink_.write(event);
}

void Recorder::pressed(std::span<const KeyPress> presses, bool paste, const RunPoint& point,
                       Micros now) {
  Event event;
  event.kind = Event::Kind::press;
  event.point = point;
  event.time = now;
  // The presses are copied, since the span only borrows the caller's keys.
  event.presses.assign(presses.begin(), presses.end());
  event.paste = paste;
  write(event);
}

Micros Recorder::slept(const RunPoint& point, Micros deadline, Micros hostNow) {
  // A sleep that ran its full length leaves no event, and the run is told the exact deadline
  // rather than the host's overshoot. With a deadline of 500, a host time of 520 returns 500
  // unrecorded, while 480 is recorded and returned.
  if (hostNow >= deadline) return deadline;
  Event event;
  event.kind = Event::Kind::woke;
  event.point = point;
  event.point.sleeping = false;
  event.time = hostNow;
  write(event);
  return hostNow;
}

void Recorder::keyTaken(const KeyPress& press, std::uint64_t look, const ConsoleScreen& screen,
                        Micros hostNow) {
  Event event;
  event.kind = Event::Kind::key;
  event.point.looks = look;
  event.time = hostNow;
  event.presses = {press};
  // Reads the tally without the lock, so this must run on the game's thread, as must endEvent.
  event.checks = recording::checksOf(screen, notes_);
  write(event);
}

void Recorder::clockRead(Micros timeOfDay) {
  Event event;
  event.kind = Event::Kind::clock;
  // The time field holds a time of day here, and in pollsBatched a length, not a moment of the
  // run.
  event.time = timeOfDay;
  write(event);
}

void Recorder::pollsBatched(Micros batch) {
  Event event;
  event.kind = Event::Kind::polls;
  event.time = batch;
  write(event);
}

Event Recorder::endEvent(recording::EndKind end, Console& console) {
  Event event;
  event.kind = Event::Kind::end;
  event.end = end;
  event.point = console.runPoint();
  event.point.sleeping = false;
  event.time = console.hostTime();
  event.checks = recording::checksOf(console.screen(), notes_);
  return event;
}

void Recorder::finish(recording::EndKind end, Console& console) {
  write(endEvent(end, console));
}

}  // namespace zr::frontend
