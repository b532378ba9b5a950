/*
 * Puts frames into a window in one of two ways, chosen by makeDisplay(): through an SDL renderer,
 * or by scaling on the processor into the window's surface. RendererDisplay uploads the frame to
 * source_, enlarges it into scaled_ where render targets work, and fits the result into the
 * picture rectangle that layoutFor() gives. SurfaceDisplay lets its scaler write the pixels and
 * sends on just the band of rows it returns. Textures belong to their renderer, so they have to be
 * gone before it is destroyed.
 */
#include "frontend/sdl/display.h"

#include <algorithm>
#include <cctype>

namespace zr::frontend {

// The renderer is borrowed: this class destroys the textures it makes, but not the renderer.
RendererDisplay::RendererDisplay(SDL_Renderer* renderer)
    : renderer_(renderer), targets_(SDL_RenderTargetSupported(renderer) == SDL_TRUE) {}

RendererDisplay::~RendererDisplay() {
  reset();
}

std::string RendererDisplay::description() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  std::string text = std::string("renderer ") + (info.name != nullptr ? info.name : "?");
  if ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) text += ", vsync";
  if (!targets_) text += ", no render targets";
  return text;
}

void RendererDisplay::reset() {
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  source_ = scaled_ = nullptr;
  sourceW_ = sourceH_ = scaledW_ = scaledH_ = 0;
}

// Keeps the textures that still fit and makes the others again. source_ depends on the frame's
// size alone, scaled_ also on the layout's whole factors, so a window resize that keeps the
// factors keeps both.
bool RendererDisplay::ensureTextures(const Frame& frame, const Layout& layout) {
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
  // A 320x200 frame with factors 3 and 4 needs a 960x800 texture.
  const int w = frame.width * layout.scaleX;
  const int h = frame.height * layout.scaleY;
  if (scaled_ == nullptr || scaledW_ != w || scaledH_ != h) {
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (scaled_ == nullptr) {
      targets_ = false;  // draw directly from then on
      return ensureTextures(frame, layout);
    }
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledW_ = w;
    scaledH_ = h;
  }
  return true;
}

bool RendererDisplay::draw(const Frame& frame) {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
  const Layout layout = layoutFor(outW, outH, frame.width, frame.height);
  if (!ensureTextures(frame, layout)) return false;
  // The last argument is the length of a row in bytes: 320 pixels of 4 bytes make 1280.
  SDL_UpdateTexture(source_, nullptr, frame.pixels.data(),
                    frame.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_Texture* shown = source_;
  if (targets_) {
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    // Back to the renderer's own output before clearing, or the black would go over the enlarged
    // frame in scaled_.
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = scaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dest{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &dest);
  return true;
}

// The flag is ignored because draw() paints the whole output each time.
bool RendererDisplay::show(const Frame& frame, bool) {
  if (!draw(frame)) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

SurfaceDisplay::SurfaceDisplay(SDL_Window* window) : window_(window) {}

SurfaceDisplay::~SurfaceDisplay() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

bool SurfaceDisplay::show(const Frame& frame, bool full) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (surface == nullptr) return false;
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888;
  SDL_Surface* target = surface;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
      if (staging_ == nullptr) return false;
      // A new staging surface holds none of the earlier rows, so the scaler must draw them all.
      full = true;
    }
    target = staging_;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  // The surface's pitch is in bytes, the scaler's in 32-bit pixels: 2560 becomes 640.
  const RowBand band = scaler_.draw(frame, static_cast<std::uint32_t*>(target->pixels), target->w,
                                    target->h, target->pitch / 4, full);
  // SDL cannot blit from a locked surface, so the lock ends before the copy below.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (band.empty()) return true;
  SDL_Rect rect{0, band.first, surface->w, band.count};
  if (!direct && SDL_BlitSurface(staging_, &rect, surface, &rect) != 0) return false;
  return SDL_UpdateWindowSurfaceRects(window_, &rect, 1) == 0;
}

// Compares in lower case and anywhere in the name, so "Software Rasterizer" is found as well as
// "llvmpipe" with details after it.
bool isSoftwareOpenGl(const std::string& rendererName) {
  std::string name = rendererName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr "}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

namespace {

// The name of the OpenGL driver behind the renderer just made (its context is current), or "".
std::string openGlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // The prefix test takes in SDL's "opengles2" as well as "opengl"; other renderers have no OpenGL
  // driver to ask.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string(info.name).rfind("opengl", 0) != 0) {
    return {};
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return {};
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

class OwnedRendererDisplay : public RendererDisplay {
 public:
  explicit OwnedRendererDisplay(SDL_Renderer* renderer)
      : RendererDisplay(renderer), renderer_(renderer) {}
  // The base destructor runs after this one and calls reset() again, which then finds null
  // pointers; without the call here it would destroy textures that went with the renderer.
  ~OwnedRendererDisplay() override {
    reset();
    SDL_DestroyRenderer(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<Display> makeDisplay(SDL_Window* window, std::string& error) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // SDL's software renderer, or a software OpenGL, spends far more on each frame than scaling just
  // the changed rows ourselves.
  SDL_RendererInfo info{};
  if (renderer != nullptr &&
      (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0 ||
       isSoftwareOpenGl(openGlRendererName(renderer)))) {
    // SDL does not let a window have both a renderer and a window surface, so this one goes before
    // the surface is asked for.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer != nullptr) return std::make_unique<OwnedRendererDisplay>(renderer);
  // The window's own surface, sent to the screen directly rather than through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfaceDisplay>(window);
}

}  // namespace zr::frontend
