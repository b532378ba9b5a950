#include "frontend/sdl/display.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/graphics.h"

namespace zr::frontend {
namespace {

constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00, kRed = 0xAA0000,
                        kMagenta = 0xAA00AA, kBrown = 0xAA5500, kLightGrey = 0xAAAAAA,
                        kLightGreen = 0x55FF55, kLightMagenta = 0xFF55FF, kYellow = 0xFFFF55,
                        kWhite = 0xFFFFFF;

// An SDL software renderer drawing into a surface of the given size, as a window's output would be.
class Output {
 public:
  Output(int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888),
                 SDL_FreeSurface) {
    renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
  }
  ~Output() {
    display_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  }
  bool ready() const { return renderer_ != nullptr; }

  void show(const ScreenState& screen, Phase phase = {}) {
    Frame frame;
    renderFrame(screen, phase, frame);
    if (!display_) display_ = std::make_unique<RendererDisplay>(renderer_);
    ASSERT_TRUE(display_->draw(frame)) << SDL_GetError();
    SDL_RenderPresent(renderer_);
  }

  std::uint32_t at(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // The output pixel at the centre of frame pixel (fx, fy) for a frame of fw x 220.
  std::uint32_t atFrame(const Layout& layout, int fw, double fx, double fy) const {
    const double x = layout.picture.x + (fx + 0.5) * layout.picture.w / fw;
    const double y = layout.picture.y + (fy + 0.5) * layout.picture.h / kFrameHeight;
    return at(static_cast<int>(x), static_cast<int>(y));
  }

 private:
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RendererDisplay> display_;
};

class SdlDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless the environment names another
    // No OpenGL: the offscreen driver's EGL leaks inside the graphics library, which the sanitizer
    // build would report.
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

ScreenState textScreen(int width, int border) {
  ScreenState screen;
  screen.width = width;
  screen.border = border;
  return screen;
}

TEST_F(SdlDisplay, TextScreenOf80ColumnsAtAWholeVerticalFactor) {
  ASSERT_EQ(kGlyphRows[219][0], 0xFF) << "the glyph table is not in place";
  ScreenState screen = textScreen(80, 13);
  screen.cell(1, 1) = {219, 0x1E};    // full block, yellow on blue
  screen.cell(1, 2) = {221, 0x4F};    // left half block, white on red
  screen.cell(25, 80) = {' ', 0x20};  // green background
  // 704 x 528 is the 80-column frame at one pixel across and 2.4 lines down.
  Output out(704, 528);
  ASSERT_TRUE(out.ready()) << SDL_GetError();
  out.show(screen);
  const Layout layout = layoutFor(704, 528, 704, kFrameHeight);
  EXPECT_EQ(layout.picture, (Rect{0, 0, 704, 528}));

  EXPECT_EQ(out.at(0, 0), kLightMagenta);  // the surround in the border colour
  EXPECT_EQ(out.at(703, 527), kLightMagenta);
  EXPECT_EQ(out.at(31, 264), kLightMagenta);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(out.atFrame(layout, 704, 32 + x, 10 + y), kYellow) << "block " << x << "," << y;
      EXPECT_EQ(out.atFrame(layout, 704, 40 + x, 10 + y), x < 4 ? kWhite : kRed)
          << "half block " << x << "," << y;
    }
  }
  EXPECT_EQ(out.atFrame(layout, 704, 32 + 79 * 8 + 3, 10 + 24 * 8 + 3), kGreen);
  EXPECT_EQ(out.atFrame(layout, 704, 32 + 40 * 8 + 3, 10 + 12 * 8 + 3), kBlack);
}

TEST_F(SdlDisplay, TextScreenOf80ColumnsInTheWindowAt3x) {
  // 1.5 output pixels per pixel across, 3.6 down: every pixel of a glyph still shows its exact
  // colour at its centre.
  ScreenState screen = textScreen(80, 1);
  for (int column = 1; column <= 80; ++column) {
    screen.cell(12, column) = {static_cast<std::uint8_t>(column % 2 == 0 ? 'M' : 'W'), 0x5E};
  }
  Output out(1056, 792);
  ASSERT_TRUE(out.ready()) << SDL_GetError();
  out.show(screen);
  const Layout layout = layoutFor(1056, 792, 704, kFrameHeight);
  int wrong = 0;
  for (int column = 1; column <= 80; ++column) {
    const std::uint8_t* glyph = kGlyphRows[screen.cell(12, column).character];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::uint32_t expected = (glyph[y] & (0x80 >> x)) != 0 ? kYellow : kMagenta;
        if (out.atFrame(layout, 704, 32 + (column - 1) * 8 + x, 10 + 11 * 8 + y) != expected) {
          ++wrong;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "glyph pixels whose centre shows another colour";
}

TEST_F(SdlDisplay, FortyColumnGlyphsAreTwiceAsWide) {
  ScreenState screen = textScreen(40, 1);
  screen.cell(1, 1) = {221, 0x4F};  // left half block, white on red
  // 1056 x 792: three output pixels per 40-column pixel across; at 80 columns it would be 1.5.
  Output out(1056, 792);
  ASSERT_TRUE(out.ready()) << SDL_GetError();
  out.show(screen);
  const Layout layout = layoutFor(1056, 792, 352, kFrameHeight);
  EXPECT_EQ(layout.scaleX, 3);
  // The left half of the first cell: 4 pixels of 3 output pixels each, starting after the surround.
  const int top = static_cast<int>((10 + 0.5) * 792 / 220);
  EXPECT_EQ(out.at(16 * 3 - 1, top), kBlue);
  for (int x = 16 * 3; x < 20 * 3; ++x) EXPECT_EQ(out.at(x, top), kWhite) << "x " << x;
  for (int x = 20 * 3; x < 24 * 3; ++x) EXPECT_EQ(out.at(x, top), kRed) << "x " << x;
}

TEST_F(SdlDisplay, GraphicsScreenLetterboxedAt4To3) {
  ScreenState screen;
  screen.mode = ScreenMode::graphics;
  screen.width = 40;
  screen.background = 10;
  screen.palette = 0;
  for (int x = 0; x < 320; ++x) screen.pixel(x, 100) = 2;  // a red line across
  screen.pixel(0, 0) = 1;
  screen.pixel(319, 199) = 3;
  screen.pixel(160, 50) = 1;
  // A wide output: black bars left and right of a 4:3 picture 1200 x 900.
  Output out(1600, 900);
  ASSERT_TRUE(out.ready()) << SDL_GetError();
  out.show(screen);
  const Layout layout = layoutFor(1600, 900, 352, kFrameHeight);
  EXPECT_EQ(layout.picture, (Rect{200, 0, 1200, 900}));

  EXPECT_EQ(out.at(0, 450), kBlack);
  EXPECT_EQ(out.at(199, 0), kBlack);
  EXPECT_EQ(out.at(1400, 899), kBlack);
  EXPECT_EQ(out.at(205, 5), kLightGreen);  // the surround shows colour 0
  EXPECT_EQ(out.at(1394, 894), kLightGreen);
  // The centre of every source pixel shows its exact colour, even at 3.41 x 4.09.
  EXPECT_EQ(out.atFrame(layout, 352, 16 + 0, 10 + 0), kGreen);
  EXPECT_EQ(out.atFrame(layout, 352, 16 + 319, 10 + 199), kBrown);
  EXPECT_EQ(out.atFrame(layout, 352, 16 + 160, 10 + 50), kGreen);
  EXPECT_EQ(out.atFrame(layout, 352, 16 + 161, 10 + 50), kLightGreen);
  for (int x = 0; x < 320; x += 7) {
    EXPECT_EQ(out.atFrame(layout, 352, 16 + x, 10 + 100), kRed) << "x " << x;
    EXPECT_EQ(out.atFrame(layout, 352, 16 + x, 10 + 99), kLightGreen) << "x " << x;
  }
  screen.palette = 1;
  out.show(screen);
  EXPECT_EQ(out.atFrame(layout, 352, 16 + 319, 10 + 199), kLightGrey);
}

TEST_F(SdlDisplay, EveryRowOfPixelsIsTheSameHeight) {
  // Alternate rows of two colours at 4.09 lines per row: every row is 4 or 5 output lines, with at
  // most one blended line between two rows, never a row much thicker than its neighbours.
  ScreenState screen;
  screen.mode = ScreenMode::graphics;
  screen.width = 40;
  screen.background = 0;
  screen.palette = 1;
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 320; ++x) screen.pixel(x, y) = 3;
  }
  Output out(1600, 900);
  ASSERT_TRUE(out.ready()) << SDL_GetError();
  out.show(screen);
  int run = 0;
  int shortest = 1000, longest = 0;
  std::uint32_t previous = out.at(800, 41);
  for (int y = 42; y < 860; ++y) {
    const std::uint32_t colour = out.at(800, y);
    if (colour == previous) {
      ++run;
    } else {
      if (previous == kLightGrey || previous == kBlack) {
        shortest = std::min(shortest, run + 1);
        longest = std::max(longest, run + 1);
      }
      run = 0;
      previous = colour;
    }
  }
  EXPECT_GE(shortest, 3);
  EXPECT_LE(longest, 5);
}

TEST_F(SdlDisplay, WindowSurfaceShowsTheSamePictureAsTheRenderer) {
  ScreenState screen = textScreen(80, 2);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      screen.cell(row, column) = {static_cast<std::uint8_t>(row * 80 + column),
                                  static_cast<std::uint8_t>((row * 7 + column) & 0x7F)};
    }
  }
  Frame frame;
  renderFrame(screen, Phase{}, frame);
  constexpr int kW = 1600, kH = 900;
  Output reference(kW, kH);
  ASSERT_TRUE(reference.ready()) << SDL_GetError();
  reference.show(screen);

  SDL_Window* window =
      SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kW, kH, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    SurfaceDisplay display(window);
    ASSERT_TRUE(display.show(frame, true)) << SDL_GetError();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, kW);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    int different = 0;
    for (int y = 0; y < kH; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch);
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t a = row[x] & 0xFFFFFF, b = reference.at(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const int d =
              static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
          if (d > 8 || d < -8) {
            ++different;
            break;
          }
        }
      }
    }
    SDL_FreeSurface(rgb);
    EXPECT_LT(different, kW * kH / 1000) << "pixels that differ by more than a blend's rounding";
  }
  SDL_DestroyWindow(window);
}

TEST_F(SdlDisplay, WithoutAGraphicsCardTheProcessorScalesIntoTheWindowSurface) {
  SDL_Window* window =
      SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 704, 528, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string error;
  {
    const std::unique_ptr<Display> display = makeDisplay(window, error);
    ASSERT_NE(display, nullptr) << error;
    Frame frame;
    renderFrame(textScreen(40, 4), Phase{}, frame);
    EXPECT_TRUE(display->show(frame, true)) << SDL_GetError() << " with " << display->description();
    if (SDL_strcmp(SDL_getenv("SDL_RENDER_DRIVER"), "software") == 0) {
      EXPECT_NE(dynamic_cast<SurfaceDisplay*>(display.get()), nullptr) << display->description();
    }
  }
  SDL_DestroyWindow(window);
}

TEST(SoftwareOpenGl, IsRecognisedByItsDriverName) {
  EXPECT_TRUE(isSoftwareOpenGl("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareOpenGl("softpipe"));
  EXPECT_TRUE(isSoftwareOpenGl("Mesa X11 Software Rasterizer"));
  EXPECT_FALSE(isSoftwareOpenGl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(isSoftwareOpenGl("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
  EXPECT_FALSE(isSoftwareOpenGl("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(isSoftwareOpenGl(""));
}

}  // namespace
}  // namespace zr::frontend
