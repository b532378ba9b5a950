/*
 * Places the graphics screen as a 4:3 image on the terminal's cell grid and appends to a string
 * the bytes that draw it or take it away. The geometry function picks size and origin; show() then
 * colours the screen's pixels, scales them into a picture and sends it whole or in part. Both
 * protocols find changes by comparing with the picture sent last: sixel sends the differing
 * rectangles, kitty the tiles they touch. That comparison needs both pictures to have the same
 * size, so a new geometry forces a whole send.
 */
#include "frontend/terminal/terminal_image.h"

#include <algorithm>

#include "frontend/terminal/graphics_cells.h"
#include "frontend/terminal/kitty_encoder.h"
#include "frontend/terminal/output_bytes.h"
#include "frontend/terminal/sixel_encoder.h"

namespace zr::frontend::terminal {

namespace {

// Split in two because a hex escape takes in all hex digits after it: the 7 would become part of
// the character's number.
constexpr const char* kSaveCursor =
    "\x1b"
    "7";
constexpr const char* kRestoreCursor =
    "\x1b"
    "8";

// The picture's top-left corner along one axis: centred, on the nearest cell that keeps it inside.
int centredCell(int cells, int cellPixels, int picture) {
  const int free = cells * cellPixels - picture;
  // Adding half a cell rounds to the nearest: 80 cells of 10 pixels and a picture of 612 leave 188
  // free, and (94 + 5) / 10 gives cell 9.
  const int cell = (free / 2 + cellPixels / 2) / cellPixels;
  return std::clamp(cell, 0, free / cellPixels);
}

void moveTo(TerminalPosition at, std::string& out) {
  out += "\x1b[";
  appendDecimal(out, at.row + 1);
  out += ';';
  appendDecimal(out, at.column + 1);
  out += 'H';
}

}  // namespace

std::optional<ImageGeometry> imageGeometryFor(ImageProtocol protocol, TerminalSize size,
                                              PixelSize cell, std::optional<PixelSize> largest) {
  if (protocol == ImageProtocol::none || cell.width <= 0 || cell.height <= 0) return std::nullopt;
  const int rows = protocol == ImageProtocol::sixel ? size.rows - 1 : size.rows;
  int width = size.columns * cell.width;
  int height = rows * cell.height;
  if (largest) {
    width = std::min(width, largest->width);
    height = std::min(height, largest->height);
  }
  // A multiple of 4 x 3, so that the picture is exactly 4:3.
  const int unit = std::min(width / 4, height / 3);
  // The unit must reach 80, a picture of 320 x 240. For sixel, 80 x 24 cells of 10 x 20 pixels
  // give 800 x 460, so the unit is min(200, 153) and the picture 612 x 459.
  if (4 * unit < kPixelWidth) return std::nullopt;
  ImageGeometry geometry;
  geometry.picture = {4 * unit, 3 * unit};
  geometry.cell = cell;
  geometry.origin = {centredCell(rows, cell.height, geometry.picture.height),
                     centredCell(size.columns, cell.width, geometry.picture.width)};
  return geometry;
}

void TerminalImage::show(const ScreenView& screen, const ImageGeometry& geometry, bool everything,
                         std::string& out) {
  if (screen.pixels == nullptr) return;
  const bool whole = everything || !shown_ || geometry != geometry_;
  // Kitty keeps images over a cleared screen: the tiles of another size go first, where they were.
  if (geometry != geometry_) remove(out);
  // Set after remove(), which counts the old tiles from the previous geometry; set earlier, tiles
  // of a larger old picture could stay on the terminal.
  geometry_ = geometry;
  for (int c = 0; c < 4; ++c) colours_[static_cast<std::size_t>(c)] = graphicsRgb(screen, c);
  screenFrame_.width = kPixelWidth;
  screenFrame_.height = kPixelHeight;
  screenFrame_.pixels.resize(static_cast<std::size_t>(kPixelWidth * kPixelHeight));
  for (std::size_t i = 0; i < screenFrame_.pixels.size(); ++i) {
    screenFrame_.pixels[i] = colours_[(*screen.pixels)[i] & 3];
  }
  const int width = geometry.picture.width, height = geometry.picture.height;
  picture_.resize(static_cast<std::size_t>(width * height));
  scaler_.draw(screenFrame_, picture_.data(), width, height, width, whole);
  if (protocol_ == ImageProtocol::kitty) {
    sendKittyTiles(whole, out);
  } else if (whole) {
    sendSixel({0, 0, width, height}, out);
  } else {
    for (const Region& region : changedRegions()) sendSixel(region, out);
  }
  // Copied after sending, since changedRegions() compares the new picture with this one.
  sent_ = picture_;
  shown_ = true;
}

void TerminalImage::remove(std::string& out) {
  if (shown_ && protocol_ == ImageProtocol::kitty) {
    const KittyTiles tiles = kittyTiles();
    for (int tile = 0; tile < tiles.across * tiles.down; ++tile) {
      appendKittyDelete(kKittyImageId + tile, out);
    }
  }
  shown_ = false;
}

TerminalImage::KittyTiles TerminalImage::kittyTiles() const {
  // Both counts round up, so the last column or row may be partly filled: with cells 10 wide, a
  // picture of 652 has 9 tiles across, the last 12 pixels wide.
  const int width = kKittyTileCells * geometry_.cell.width;
  return {width, (geometry_.picture.width + width - 1) / width,
          (geometry_.picture.height + geometry_.cell.height - 1) / geometry_.cell.height};
}

void TerminalImage::sendKittyTiles(bool whole, std::string& out) {
  // One image per tile, each sent again whole when any of its pixels changed.
  const KittyTiles tiles = kittyTiles();
  const int cellH = geometry_.cell.height;
  std::vector<bool> changed(static_cast<std::size_t>(tiles.across * tiles.down), whole);
  // A whole send skips the comparison: the picture sent before may have another size or none.
  if (!whole) {
    for (const Region& region : changedRegions()) {
      for (int row = region.y / cellH; row * cellH < region.y + region.height; ++row) {
        // A region may start inside a tile and reach into the next: with tiles of 80, x 150 and
        // width 20 mark columns 1 and 2.
        for (int column = region.x / tiles.width; column * tiles.width < region.x + region.width;
             ++column) {
          changed[static_cast<std::size_t>(row * tiles.across + column)] = true;
        }
      }
    }
  }
  const int width = geometry_.picture.width;
  for (int tile = 0; tile < tiles.across * tiles.down; ++tile) {
    if (!changed[static_cast<std::size_t>(tile)]) continue;
    const int row = tile / tiles.across, column = tile % tiles.across;
    const int top = row * cellH, left = column * tiles.width;
    const PixelRect rect{picture_.data() + static_cast<std::ptrdiff_t>(top) * width + left, width,
                         std::min(tiles.width, width - left),
                         std::min(cellH, geometry_.picture.height - top)};
    out += kSaveCursor;
    moveTo({geometry_.origin.row + row, geometry_.origin.column + column * kKittyTileCells}, out);
    appendKittyDelete(kKittyImageId + tile, out);  // the tile of before, if any
    appendKittyImage(kKittyImageId + tile, rect, out);
    out += kRestoreCursor;
  }
}

std::vector<TerminalImage::Region> TerminalImage::changedRegions() const {
  // Per row of cells, the cells holding changed pixels; runs of rows whose spans overlap become
  // one region.
  std::vector<Region> regions;
  const int width = geometry_.picture.width, height = geometry_.picture.height;
  const int cellW = geometry_.cell.width, cellH = geometry_.cell.height;
  for (int top = 0; top < height; top += cellH) {
    const int rows = std::min(cellH, height - top);
    // An empty span; each pixel row can only widen it, so the scans look just outside what is
    // already known to have changed.
    int first = width, last = -1;
    for (int y = top; y < top + rows; ++y) {
      const auto offset = static_cast<std::size_t>(y * width);
      const std::uint32_t* now = picture_.data() + offset;
      const std::uint32_t* before = sent_.data() + offset;
      int x = 0;
      while (x < first && now[x] == before[x]) ++x;
      first = std::min(first, x);
      int z = width - 1;
      while (z > last && now[z] == before[z]) --z;
      last = std::max(last, z);
    }
    if (last < first) continue;
    // Widened to whole cells, as images are placed by cell: changes from 37 to 52 with cells 10
    // wide become 30 to 60. The right edge stops at the picture's, which may lie inside a cell.
    const int left = first / cellW * cellW;
    const int right = std::min(width, (last / cellW + 1) * cellW);
    if (!regions.empty()) {
      Region& previous = regions.back();
      if (previous.y + previous.height == top && left < previous.x + previous.width &&
          previous.x < right) {
        // Taken before previous.x moves, because the old right edge is worked out from it. The
        // merged region is the box around both: 30 to 60 and 50 to 90 become 30 to 90.
        const int unionRight = std::max(right, previous.x + previous.width);
        previous.x = std::min(previous.x, left);
        previous.width = unionRight - previous.x;
        previous.height += rows;
        continue;
      }
    }
    regions.push_back({left, top, right - left, rows});
  }
  return regions;
}

void TerminalImage::sendSixel(const Region& region, std::string& out) {
  const int width = geometry_.picture.width;
  const PixelRect rect{picture_.data() + static_cast<std::ptrdiff_t>(region.y) * width + region.x,
                       width, region.width, region.height};
  out += kSaveCursor;
  // These divisions are exact, since regions start on cell boundaries.
  moveTo({geometry_.origin.row + region.y / geometry_.cell.height,
          geometry_.origin.column + region.x / geometry_.cell.width},
         out);
  appendSixel(rect, colours_, out);
  out += kRestoreCursor;
}

}  // namespace zr::frontend::terminal
