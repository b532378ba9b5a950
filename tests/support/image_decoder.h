#pragma once
// The images in a terminal's bytes drawn back into pixels, as a terminal with images would: sixel
// images (DCS q: raster attributes, colour registers in RGB percent, bands, runs, carriage returns
// and new lines; pixels left unset keep what was there) and kitty graphics (24-bit RGB in base64,
// in chunks: a=T placed at the cursor, a=f with r=1 editing the image's own pixels, a=d deleting
// it). The cursor follows CUP (ESC [ row ; column H) and DECSC/DECRC (ESC 7, ESC 8); every other
// control sequence is skipped (but ESC [ 2 J, which takes the sixels away as xterm does; kitty keeps
// its images) and characters draw nothing. Anything malformed is an error.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr::testing {

class ImageDecoder {
 public:
  static constexpr std::uint32_t kUnset = 0xFF000000;  // a pixel no image set

  ImageDecoder(int columns, int rows, int cellWidth, int cellHeight);

  void feed(std::string_view bytes);

  // The screen's pixels: the sixels drawn, with the kitty images placed over them.
  std::uint32_t at(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  int kittyImages() const { return static_cast<int>(kitty_.size()); }
  std::string errors() const { return errors_; }

  // The pixels set by sixel images since the last call, and none from now on.
  int takeSixelPixelsSet() { return std::exchange(sixelPixelsSet_, 0); }

 private:
  struct KittyImage {
    int width = 0, height = 0;
    int x = 0, y = 0;  // placed at, in screen pixels
    std::vector<std::uint32_t> pixels;
  };
  void sixel(std::string_view body);
  // `assembled`: the chunks of a command joined, under the first chunk's keys.
  void kitty(std::string_view body, bool assembled = false);
  void error(const std::string& what) { errors_ += what + "\n"; }

  int columns_, rows_, cellWidth_, cellHeight_, width_, height_;
  int row_ = 0, column_ = 0, savedRow_ = 0, savedColumn_ = 0;
  std::vector<std::uint32_t> sixels_;
  std::map<int, KittyImage> kitty_;
  // The kitty images drawn over the sixels, made again when the images changed.
  mutable std::vector<std::uint32_t> composed_;
  mutable bool composedStale_ = true;
  std::string kittyKeys_, kittyPayload_;  // a command in chunks so far
  std::string pending_;
  std::string errors_;
  int sixelPixelsSet_ = 0;
};

}  // namespace zr::testing
