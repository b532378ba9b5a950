/*
 * Joins the program's thread to the front end's. Screens cross under the mutex, with changed_
 * telling take whether there is anything new, and keys go to the console or, in a replay, to the
 * replay. The recorder or replay must be set before start, which hooks it into the console before
 * the thread exists.
 */
#include "frontend/common/threaded_host.h"

namespace zr::frontend {

ThreadedHost::ThreadedHost(std::function<void()> screenChanged)
    : screenChanged_(std::move(screenChanged)) {}

ThreadedHost::~ThreadedHost() {
  // Destroying a std::thread that is still joinable would end the process.
  stop();
}

void ThreadedHost::replay(Replay* replay, int speed) {
  replay_ = replay;
  if (replay_ != nullptr) clock_.setRate(programClockRate() * speed);
}

Micros ThreadedHost::timeOfDay() {
  return replay_ != nullptr ? replay_->timeOfDay() : clock_.timeOfDay();
}

void ThreadedHost::sleepUntil(Micros deadline) {
  // The exception unwinds the program up to runProgramGuarded in start.
  if (replay_ != nullptr && replay_->stopsHere()) throw ProgramExit{};
  clock_.sleepUntil(deadline);
}

void ThreadedHost::present(const ScreenState& screen) {
  {
    std::lock_guard lock(mutex_);
    if (screen == latest_) return;
    latest_ = screen;
    changed_ = true;
  }
  // Called with the mutex released, so a front end woken by it can take the screen without waiting
  // for this thread.
  if (screenChanged_) screenChanged_();
}

void ThreadedHost::start(Console& console, Program program, std::ostream& errors,
                         std::function<void(ProgramEnd)> ended) {
  console_ = &console;
  if (recorder_ != nullptr) console.setJournal(recorder_);
  if (replay_ != nullptr) {
    replay_->attach(console);
    console.setJournal(replay_);
  }
  // The thread holds `console` and `errors` by reference, so both must live until stop has joined
  // it.
  program_ = std::thread(
      [this, &console, &errors, program = std::move(program), ended = std::move(ended)] {
        const ProgramEnd end = runProgramGuarded(console, program, errors);
        if (recorder_ != nullptr) recorder_->finish(recording::endKindOf(end), console);
        if (replay_ != nullptr) {
          if (exitRequested()) replay_->requestStop();  // the window closed, a signal
          replay_->finish(recording::endKindOf(end));
        }
        if (ended) ended(end);
      });
}

void ThreadedHost::press(KeyPress press) {
  if (replay_ != nullptr) {
    if (replay_->keyTyped(press)) wake();
    return;
  }
  if (console_ != nullptr) console_->pressKey(press);
}

void ThreadedHost::paste(const std::vector<KeyPress>& presses) {
  if (replay_ != nullptr) return;
  if (console_ != nullptr) console_->pasteKeys(presses);
}

void ThreadedHost::stop() {
  // Exit is requested before the join, or a sleeping program could keep the join waiting. A
  // repeated stop finds nothing to join.
  requestExit();
  if (program_.joinable()) program_.join();
}

bool ThreadedHost::take(ScreenState& out) {
  std::lock_guard lock(mutex_);
  if (!changed_) return false;
  out = latest_;
  changed_ = false;
  return true;
}

}  // namespace zr::frontend
