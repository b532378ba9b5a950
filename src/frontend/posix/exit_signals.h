#pragma once
// SIGINT and SIGTERM end the program cleanly. Nothing runs in a signal handler: the signals are
// blocked in every thread and one thread of their own waits for them (sigwait) and passes them on.

#include <functional>
#include <thread>

namespace zr::frontend {

// Blocks SIGINT, SIGTERM (and the watcher's own stop signal) in the calling thread. Call it first
// thing in main, before any other thread exists, so that every thread inherits the mask.
void blockExitSignals();

class ExitSignalWatcher {
 public:
  // Calls `onSignal` with the signal's number, on the watcher's thread, for each one that arrives.
  explicit ExitSignalWatcher(std::function<void(int)> onSignal);
  ExitSignalWatcher(const ExitSignalWatcher&) = delete;
  ExitSignalWatcher& operator=(const ExitSignalWatcher&) = delete;
  ~ExitSignalWatcher();  // stops the thread

 private:
  std::thread thread_;
};

}  // namespace zr::frontend
