// Prints the trace of the fixed-seed scripted game (support/game_trace.h).

#include <cstdio>

#include "support/game_trace.h"

int main() {
  std::fputs(zr::trace::traceScriptedGame().text().c_str(), stdout);
  return 0;
}
