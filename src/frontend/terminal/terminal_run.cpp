/*
 * Sorts signals by what the loop does about them and turns a due time into a poll timeout, keeping
 * no state.
 */
#include "frontend/terminal/terminal_run.h"

#include <signal.h>

#include <algorithm>
#include <limits>

namespace zr::frontend::terminal {

SignalMeaning meaningOf(int signal) {
  switch (signal) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      return SignalMeaning::end;
    case SIGTSTP:
      return SignalMeaning::stop;
    case SIGCONT:
      return SignalMeaning::resume;
    case SIGWINCH:
      return SignalMeaning::resize;
    default:
      return SignalMeaning::none;
  }
}

int pollTimeout(Micros now, std::optional<Micros> due) {
  if (!due) return -1;
  if (*due <= now) return 0;
  // 1 microsecond left gives 1 ms and 1001 give 2; rounding down would turn the first into 0, a
  // poll that returns early.
  const Micros milliseconds = (*due - now + 999) / 1000;
  return static_cast<int>(std::min<Micros>(milliseconds, std::numeric_limits<int>::max()));
}

}  // namespace zr::frontend::terminal
