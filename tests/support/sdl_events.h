#pragma once
// SDL keyboard events as a keyboard sends them, for the window's tests and the benchmark: built to
// feed a translator directly, or pushed on SDL's queue for a running window.

#include <SDL.h>

#include <cstring>

namespace zr::testing::sdl {

inline SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0,
                          bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

inline SDL_Event textEvent(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

inline void pushKeyDown(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event event = keyEvent(SDL_KEYDOWN, scancode, sym);
  SDL_PushEvent(&event);
}

// A key pressed and let go.
inline void pushKey(SDL_Scancode scancode, SDL_Keycode sym) {
  pushKeyDown(scancode, sym);
  SDL_Event event = keyEvent(SDL_KEYUP, scancode, sym);
  SDL_PushEvent(&event);
}

inline void pushText(const char* utf8) {
  SDL_Event event = textEvent(utf8);
  SDL_PushEvent(&event);
}

}  // namespace zr::testing::sdl
