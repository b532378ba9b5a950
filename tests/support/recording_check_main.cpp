// Replays the recording named on the command line as `zembo-race --replay FILE --check` does, and
// says what it found in the same line with the same status: the browser build runs the kept
// recordings through it under node, where the program itself (window, terminal) is not built.

#include <iostream>
#include <string>

#include "frontend/common/replay_check.h"
#include "game/main_loop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: recording_check FILE\n";
    return 2;
  }
  return zr::frontend::checkRecording(
      argv[1], [](zr::Console& console) { zr::game::runProgram(console); }, "zembo-race", std::cout,
      std::cerr);
}
