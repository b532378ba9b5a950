#pragma once
// The graphics screen sent to the terminal as an image, for terminals that draw sixel images or
// kitty graphics: the window's picture (sharp-scaled at 4:3) at the largest size that fits the
// terminal's pixels and its largest image, its top-left corner on a cell, centred as near as the
// cells allow; the cells around it are the writer's, in the colour that colour 0 shows. After the
// first picture only what changed is sent: with sixel the rectangles of whole cells holding changed
// pixels, one per run of cell rows whose changes overlap; with kitty, whose picture is made of
// tiles (one image each, a row of cells high), the tiles holding changed pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/common/sharp_scaler.h"
#include "frontend/terminal/screen_view.h"
#include "frontend/terminal/terminal_capabilities.h"
#include "frontend/terminal/terminal_frame.h"

namespace zr::frontend::terminal {

// Where the picture goes.
struct ImageGeometry {
  TerminalPosition origin;  // the cell under the picture's top-left corner
  PixelSize picture;        // 4:3, at least the screen's 320 x 240 points
  PixelSize cell;
  friend bool operator==(const ImageGeometry&, const ImageGeometry&) = default;
};

// The picture's place in a terminal of `size` cells of `cell` pixels, no larger than `largest`
// (when the terminal has a limit); none when the terminal's pixels are too few for every pixel of
// the screen. A sixel picture leaves the last row free: an image that reaches the bottom scrolls
// the screen.
std::optional<ImageGeometry> imageGeometryFor(ImageProtocol protocol, TerminalSize size,
                                              PixelSize cell, std::optional<PixelSize> largest);

// The kitty images' numbers: the picture's top-left tile, the next one to its right one more, and
// so on, row by row. A tile is kKittyTileCells cells wide: small enough that a race step sends
// little more than the horses' cells, large enough that each command's few bytes of its own and of
// its compressed stream stay small beside its pixels.
inline constexpr int kKittyImageId = 7301;
inline constexpr int kKittyTileCells = 8;

class TerminalImage {
 public:
  explicit TerminalImage(ImageProtocol protocol) : protocol_(protocol) {}

  ImageProtocol protocol() const { return protocol_; }
  bool shown() const { return shown_; }

  // Appends to `out` the bytes that make the terminal show the graphics screen at `geometry`: the
  // whole picture when `everything`, when nothing is shown yet or the geometry changed; otherwise
  // only the cells whose pixels changed. The cursor and the colours are left as they were.
  void show(const ScreenView& screen, const ImageGeometry& geometry, bool everything,
            std::string& out);
  // Appends what takes the picture away (a kitty delete; a sixel goes with the cleared screen).
  void remove(std::string& out);
  // What the terminal shows is no longer known: the next show() sends everything.
  void forget() { shown_ = false; }

  // The picture as last drawn, 0xRRGGBB, row-major.
  const std::vector<std::uint32_t>& picture() const { return picture_; }

 private:
  struct Region {
    int x = 0, y = 0, width = 0, height = 0;  // picture pixels, on whole cells
  };
  std::vector<Region> changedRegions() const;
  void sendSixel(const Region& region, std::string& out);
  struct KittyTiles {
    int width = 0;  // pixels
    int across = 0, down = 0;
  };
  KittyTiles kittyTiles() const;
  void sendKittyTiles(bool whole, std::string& out);

  ImageProtocol protocol_;
  bool shown_ = false;
  ImageGeometry geometry_;
  std::array<std::uint32_t, 4> colours_{};
  Frame screenFrame_;  // the screen's 320 x 200 pixels in their colours
  SharpScaler scaler_;
  std::vector<std::uint32_t> picture_;
  std::vector<std::uint32_t> sent_;  // what the terminal shows
};

}  // namespace zr::frontend::terminal
