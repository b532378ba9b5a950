/*
 * Draws a frame through up to two textures: the pixels are uploaded to one of the frame's size,
 * copied enlarged into a render target where targets work, then stretched into the layout's
 * picture rectangle. Textures are kept between draws and made again when their sizes change or
 * after a reset.
 */
#include "frontend/sdl_display.h"

namespace zr::frontend {

Display::Display(SDL_Renderer* renderer)
    : renderer_(renderer), targets_(SDL_RenderTargetSupported(renderer) == SDL_TRUE) {}

// The renderer is not destroyed here and must outlive this object, since the textures released by
// reset belong to it.
Display::~Display() {
  reset();
}

void Display::reset() {
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  source_ = scaled_ = nullptr;
  sourceW_ = sourceH_ = scaledW_ = scaledH_ = 0;
}

bool Display::ensureTextures(const Frame& frame, const Layout& layout) {
  if (source_ == nullptr || sourceW_ != frame.width || sourceH_ != frame.height) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                frame.width, frame.height);
    if (source_ == nullptr) return false;
    SDL_SetTextureScaleMode(source_, targets_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    sourceW_ = frame.width;
    sourceH_ = frame.height;
  }
  if (!targets_) return true;
  // A 320 x 200 frame with factors 3 and 4 needs a 960 x 800 target; a window resize that leaves
  // the factors alone keeps it.
  const int w = frame.width * layout.scaleX;
  const int h = frame.height * layout.scaleY;
  if (scaled_ == nullptr || scaledW_ != w || scaledH_ != h) {
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (scaled_ == nullptr) {
      targets_ = false;  // draw directly from then on
      // Recurses once at most: with targets_ now false, the inner call returns before it reaches
      // this part.
      return ensureTextures(frame, layout);
    }
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledW_ = w;
    scaledH_ = h;
  }
  return true;
}

bool Display::draw(const Frame& frame) {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
  const Layout layout = layoutFor(outW, outH, frame.width, frame.height);
  if (!ensureTextures(frame, layout)) return false;
  SDL_UpdateTexture(source_, nullptr, frame.pixels.data(),
                    frame.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_Texture* shown = source_;
  if (targets_) {
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = scaled_;
  }
  // Drawing goes to the window again by now, so clearing to black paints the bars around the
  // picture.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dest{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &dest);
  return true;
}

}  // namespace zr::frontend
