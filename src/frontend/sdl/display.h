#pragma once
// Shows frames in a window: letterboxed at 4:3 in black, scaled sharply. The frame is enlarged by
// whole factors with nearest neighbour (twice where the window is less than twice the frame),
// then fitted to the picture with linear filtering, so every source pixel is the same size, edges
// stay crisp and the centre of every source pixel shows its exact colour.
//
// Two ways, chosen when the window opens: with a graphics card, SDL's renderer does both steps (the
// first into a texture of its own) and presents in step with the display; without one (a software
// OpenGL, or none), the processor scales just the rows that changed into the window's own surface.

#include <SDL.h>

#include <memory>
#include <string>

#include "frontend/common/pixel_frame.h"
#include "frontend/common/sharp_scaler.h"

namespace zr::frontend {

class Display {
 public:
  virtual ~Display() = default;
  // Shows the frame. `full`: the window needs everything drawn again (resized, uncovered). False
  // with SDL's error when drawing failed.
  virtual bool show(const Frame& frame, bool full) = 0;
  // The renderer lost its textures (a device reset): make them again on the next show.
  virtual void reset() {}
  virtual std::string description() const = 0;
};

// Through an SDL renderer (used by the window with a graphics card, and by tests on a software
// renderer drawing into a surface).
class RendererDisplay : public Display {
 public:
  explicit RendererDisplay(SDL_Renderer* renderer);
  RendererDisplay(const RendererDisplay&) = delete;
  RendererDisplay& operator=(const RendererDisplay&) = delete;
  ~RendererDisplay() override;

  // Draws the frame over the whole output without presenting it.
  bool draw(const Frame& frame);
  bool show(const Frame& frame, bool full) override;
  void reset() override;
  std::string description() const override;

 private:
  bool ensureTextures(const Frame& frame, const Layout& layout);

  SDL_Renderer* renderer_;
  SDL_Texture* source_ = nullptr;  // the frame, one texel per pixel
  int sourceW_ = 0, sourceH_ = 0;
  SDL_Texture* scaled_ = nullptr;  // the frame enlarged by whole factors
  int scaledW_ = 0, scaledH_ = 0;
  bool targets_ = false;
};

// Through the window's surface, scaled by the processor; only changed rows are sent to the screen.
class SurfaceDisplay : public Display {
 public:
  explicit SurfaceDisplay(SDL_Window* window);
  SurfaceDisplay(const SurfaceDisplay&) = delete;
  SurfaceDisplay& operator=(const SurfaceDisplay&) = delete;
  ~SurfaceDisplay() override;

  bool show(const Frame& frame, bool full) override;
  std::string description() const override { return "window surface, scaled by the processor"; }

 private:
  SDL_Window* window_;
  SharpScaler scaler_;
  SDL_Surface* staging_ = nullptr;  // when the window's surface is not 32-bit RGB
};

// The way to show frames in this window: a renderer with vsync on a graphics card, else the window
// surface. Null, with the reason, when neither works.
std::unique_ptr<Display> makeDisplay(SDL_Window* window, std::string& error);

// True for the names of OpenGL drivers that draw with the processor.
bool isSoftwareOpenGl(const std::string& rendererName);

}  // namespace zr::frontend
