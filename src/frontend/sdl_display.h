#pragma once
// Draws frames with an SDL renderer: letterboxed at 4:3 in black, scaled sharply. The frame is
// first enlarged by whole factors with nearest-neighbour into a texture of its own, then stretched
// by the remaining fraction with linear filtering, so every source pixel is the same size, edges
// stay crisp and the centre of every source pixel shows its exact colour.

#include <SDL.h>

#include "frontend/core_picture.h"

namespace zr::frontend {

class Display {
 public:
  explicit Display(SDL_Renderer* renderer);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  // Draws the frame over the whole output (does not present). Returns false with SDL's error when a
  // texture cannot be made.
  bool draw(const Frame& frame);

  // The renderer lost its textures (a device reset): make them again on the next draw.
  void reset();

 private:
  bool ensureTextures(const Frame& frame, const Layout& layout);

  SDL_Renderer* renderer_;
  SDL_Texture* source_ = nullptr;  // the frame, one texel per pixel
  int sourceW_ = 0, sourceH_ = 0;
  SDL_Texture* scaled_ = nullptr;  // the frame enlarged by whole factors
  int scaledW_ = 0, scaledH_ = 0;
  bool targets_ = false;
};

}  // namespace zr::frontend
