/*
 * One thread takes the exit signals with sigwait and calls onSignal as ordinary code; a stop
 * signal sent to that thread alone ends its loop.
 */
#include "frontend/posix/exit_signals.h"

#include <pthread.h>
#include <signal.h>

namespace zr::frontend {

namespace {

constexpr int kStopSignal = SIGUSR1;  // sent to the watcher's thread alone to end it

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, kStopSignal);
  return set;
}

}  // namespace

void blockExitSignals() {
  const sigset_t set = watchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ExitSignalWatcher::ExitSignalWatcher(std::function<void(int)> onSignal) {
  // Blocked before the thread is created, so that it inherits the mask sigwait relies on.
  blockExitSignals();
  thread_ = std::thread([onSignal = std::move(onSignal)] {
    const sigset_t set = watchedSignals();
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (signal == kStopSignal) return;
      onSignal(signal);
    }
  });
}

ExitSignalWatcher::~ExitSignalWatcher() {
  // If onSignal is running, the blocked stop signal stays pending until the next sigwait.
  pthread_kill(thread_.native_handle(), kStopSignal);
  thread_.join();
}

}  // namespace zr::frontend
