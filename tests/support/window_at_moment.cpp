/*
 * Runs the game's window on the calling thread while a second thread waits for the moment and then
 * posts the quit event.
 */
#include "support/window_at_moment.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "frontend/sdl/window.h"

namespace zr::testing {

int closeWindowAt(Moment moment, Ending& ending, std::ostream& errors) {
  frontend::WindowFrontEnd front;
  std::string error;
  if (!front.open({.fullscreen = false, .scale = 1, .verbose = false}, error)) {
    errors << "no window: " << error << '\n';
    return -1;
  }
  MomentPlay play(moment);
  std::thread closer([&] {
    if (!play.waitUntilReached()) return;
    ending.requested = true;
    ending.requestedAt = std::chrono::steady_clock::now();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const int status = front.run([&](Console& console) { play.play(console); }, errors);
  ending.returnedAt = std::chrono::steady_clock::now();
  // The thread writes to ending and uses play by reference, so it must be finished before either
  // is read or destroyed.
  closer.join();
  ending.pastTheMoment = play.pastTheMoment();
  return status;
}

}  // namespace zr::testing
