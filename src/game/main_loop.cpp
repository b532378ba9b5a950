#include "game/main_loop.h"

namespace zr::game {

void runProgram(Console& console) { (void)console; }

}  // namespace zr::game
