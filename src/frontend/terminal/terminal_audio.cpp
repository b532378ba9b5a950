/*
 * Brings up SDL's audio around the output and tells the console whether a device is in use. A
 * failed open is undone before returning.
 */
#include "frontend/terminal/terminal_audio.h"

#include <SDL.h>

namespace zr::frontend::terminal {

bool TerminalAudio::open(Console& console, std::string& error) {
  close();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal front end takes the signals
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    SDL_Quit();
  } else {
    sdlStarted_ = true;
    if (!output_.open(console, error)) close();
  }
  console.useAudioDevice(output_.isOpen());
  return output_.isOpen();
}

void TerminalAudio::start() {
  output_.start();
}

void TerminalAudio::close() {
  // The output closes while SDL's audio subsystem is still up.
  output_.close();
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
  }
  sdlStarted_ = false;
}

}  // namespace zr::frontend::terminal
