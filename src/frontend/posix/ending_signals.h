#pragma once
// The signals that end a process when nobody catches them, on this system. A program that changes
// the terminal must give it back before any of them ends it.

#include <vector>

namespace zr::frontend {

// Every catchable signal whose default action ends the process, with or without a core dump: the
// standard ones (the crash signals, SIGPIPE and SIGINT included) and the real-time ones. Sorted,
// each once.
std::vector<int> endingSignals();

// The ending signals that only come from outside the thread (kill, timers, limits, the terminal):
// not the faults, traps, bad system calls, broken pipes and file size limits the system raises in
// the thread that caused them. These may be blocked in every thread but one, so that one takes
// them; a fault raised while it is blocked would end the process at once.
std::vector<int> endingSignalsFromOutside();

}  // namespace zr::frontend
