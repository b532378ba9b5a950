/*
 * Carries signals from a handler to the program's loop: recordSignal() writes a signal's number as
 * a byte to the descriptor in handlerPipe, and next() drains those bytes into pending_ and hands
 * them out one at a time. The constructor publishes the descriptor and then installs the handlers,
 * and the destructor undoes this in the opposite order. stopProcess() puts SIGTSTP's default
 * action in place for as long as the process is stopped.
 */
#include "frontend/posix/signal_pipe.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zr::frontend {

namespace {

// Where the handler writes: the one piece of process-wide state, since a signal handler can reach
// nothing else. -1 while no SignalPipe is installed.
std::atomic<int> handlerPipe{-1};
// A lock taken inside a signal handler could already be held by the code it interrupted.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void recordSignal(int signal) {
  const int saved = errno;
  const int fd = handlerPipe.load(std::memory_order_relaxed);
  const auto byte = static_cast<unsigned char>(signal);
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved;
}

void changeMask(int how, std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : signals) sigaddset(&set, s);
  pthread_sigmask(how, &set, nullptr);
}

}  // namespace

void blockSignals(std::span<const int> signals) {
  changeMask(SIG_BLOCK, signals);
}

void unblockSignals(std::span<const int> signals) {
  changeMask(SIG_UNBLOCK, signals);
}

SignalPipe::SignalPipe(std::span<const int> signals) {
  if (!pipe_.ok()) return;
  handlerPipe.store(pipe_.writeFd());
  for (const int s : signals) {
    struct sigaction action {};
    action.sa_handler = &recordSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write the signal interrupts goes on
    Installed installed{s, {}};
    if (sigaction(s, &action, &installed.previous) == 0) installed_.push_back(installed);
  }
}

SignalPipe::~SignalPipe() {
  // Backwards, so a signal listed twice ends with its original action: its second entry holds our
  // own handler as the previous one.
  for (auto it = installed_.rbegin(); it != installed_.rend(); ++it) {
    sigaction(it->signal, &it->previous, nullptr);
  }
  handlerPipe.store(-1);
}

std::optional<int> SignalPipe::next() {
  if (pending_.empty()) {
    for (const char byte : pipe_.drain()) pending_.push_back(static_cast<unsigned char>(byte));
  }
  if (pending_.empty()) return std::nullopt;
  const int signal = pending_.front();
  pending_.erase(pending_.begin());
  return signal;
}

void SignalPipe::stopProcess() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &byDefault, &mine);
  sigset_t tstp, previousMask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // raise() signals the calling thread, so a SIGTSTP blocked here would stay pending and nothing
  // would stop.
  pthread_sigmask(SIG_UNBLOCK, &tstp, &previousMask);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
}

}  // namespace zr::frontend
