/*
 * Reads a terminal's output piece by piece and keeps two layers of pixels, a screen-sized sixel
 * buffer and a set of kitty images by id, which at() merges when asked. feed() splits the bytes
 * into escape sequences, moves the cursor and hands image bodies to sixel() or kitty(), both of
 * which place their pixels at the cursor's cell. A sequence cut off at the end of a piece waits
 * for the next one, so pieces must come in order. Faults are collected as text and decoding goes
 * on with the next sequence.
 */
#include "support/image_decoder.h"

#include <algorithm>

#include "support/inflate.h"

namespace zr::testing {

namespace {

// Moves `i` past the digits it reads. With no digit there it returns 0 and leaves `i` alone, so
// callers see a missing number as 0.
int number(std::string_view text, std::size_t& i) {
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    value = value * 10 + (text[i++] - '0');
  return value;
}

// Adding 50 rounds to the nearest: 50 percent gives 12800 / 100 = 128, and 100 percent gives
// exactly 255.
int fromPercent(int percent) {
  return (percent * 255 + 50) / 100;
}

// Each character adds 6 bits and a byte is taken off the top once 8 are there. "QQ==" adds 16
// twice: 12 bits holding 1040, and 1040 >> 4 is 65, the letter A; the 4 bits left over are dropped
// at the '='.
std::string fromBase64(std::string_view text, std::string& errors) {
  std::string bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    int value = 0;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '+') {
      value = 62;
    } else if (c == '/') {
      value = 63;
    } else if (c == '=') {
      break;
    } else {
      errors += "not base64\n";
      return bytes;
    }
    group = (group << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

ImageDecoder::ImageDecoder(int columns, int rows, int cellWidth, int cellHeight)
    : columns_(columns),
      rows_(rows),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      width_(columns * cellWidth),
      height_(rows * cellHeight),
      sixels_(static_cast<std::size_t>(width_ * height_), kUnset) {}

// Rebuilds the merged picture only after a change, so reading every pixel costs one merge. Images
// are laid in order of id, a higher one covering a lower, and are cropped at the right and bottom
// edges. The caller keeps x and y on the screen.
std::uint32_t ImageDecoder::at(int x, int y) const {
  if (composedStale_) {
    composed_ = sixels_;
    for (const auto& [id, image] : kitty_) {
      for (int iy = 0; iy < image.height && image.y + iy < height_; ++iy) {
        for (int ix = 0; ix < image.width && image.x + ix < width_; ++ix) {
          composed_[static_cast<std::size_t>((image.y + iy) * width_ + image.x + ix)] =
              image.pixels[static_cast<std::size_t>(iy * image.width + ix)];
        }
      }
    }
    composedStale_ = false;
  }
  return composed_[static_cast<std::size_t>(y * width_ + x)];
}

void ImageDecoder::feed(std::string_view piece) {
  const std::string joined = std::exchange(pending_, {}) + std::string(piece);
  const std::string_view bytes = joined;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '\x1b') {
      ++i;
      continue;
    }
    // Each break in this loop leaves `i` on the ESC of an unfinished sequence, so the whole
    // sequence is read again with the next piece.
    if (i + 1 >= bytes.size()) break;
    const char kind = bytes[i + 1];
    if (kind == '7' || kind == '8') {
      if (kind == '7') {
        savedRow_ = row_;
        savedColumn_ = column_;
      } else {
        row_ = savedRow_;
        column_ = savedColumn_;
      }
      i += 2;
    } else if (kind == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end >= bytes.size()) break;
      if (bytes.substr(i, end + 1 - i) == "\x1b[2J") {
        // The screen cleared: sixels go with it, kitty images stay.
        std::fill(sixels_.begin(), sixels_.end(), kUnset);
        composedStale_ = true;
      }
      if (bytes[end] == 'H') {
        std::size_t k = i + 2;
        const int row = number(bytes, k);
        int column = 1;
        if (k < end && bytes[k] == ';') {
          ++k;
          column = number(bytes, k);
        }
        // Rows and columns count from 1 in the sequence and from 0 here, and a missing or zero one
        // means the first: ESC [ 5 ; 10 H gives row 4, column 9, and ESC [ H gives 0, 0.
        row_ = std::max(row, 1) - 1;
        column_ = std::max(column, 1) - 1;
        if (row_ >= rows_ || column_ >= columns_) error("cursor off the screen");
      }
      i = end + 1;
    } else if (kind == 'P' || kind == '_') {
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(i + 2, end - i - 2);
      if (kind == 'P') {
        // The parameters before the 'q' are passed over.
        const std::size_t q = body.find('q');
        if (q == std::string_view::npos) {
          error("a device control string that is no sixel");
        } else {
          sixel(body.substr(q + 1));
        }
      } else if (body.starts_with('G')) {
        kitty(body.substr(1));
      }
      composedStale_ = true;
      i = end + 2;
    } else {
      i += 2;
    }
  }
  // Empty when everything was consumed. The copy is made while `joined` still owns the bytes.
  pending_ = bytes.substr(std::min(i, bytes.size()));
}

// Colour registers last for one image only, so each image must define the colours it uses. An
// error ends the image but keeps the pixels already drawn.
void ImageDecoder::sixel(std::string_view body) {
  std::map<int, std::uint32_t> registers;
  std::uint32_t colour = 0;
  const int left = column_ * cellWidth_, top = row_ * cellHeight_;
  int x = 0, y = 0;
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '"') {
      ++i;
      while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';')) ++i;
    } else if (c == '#') {
      ++i;
      const int index = number(body, i);
      if (i < body.size() && body[i] == ';') {
        int values[4] = {};
        for (int& value : values) {
          if (i >= body.size() || body[i] != ';') return error("a colour cut short");
          ++i;
          value = number(body, i);
        }
        if (values[0] != 2) return error("a colour not in RGB");
        // Defining a register does not select it: "#1;2;100;0;0" stores red in register 1, and a
        // later "#1" draws with it.
        registers[index] = static_cast<std::uint32_t>(
            fromPercent(values[1]) << 16 | fromPercent(values[2]) << 8 | fromPercent(values[3]));
      } else {
        if (!registers.contains(index)) return error("an undefined colour register");
        colour = registers[index];
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      // A band is six pixels high, one for each bit of a sixel byte.
      y += 6;
      ++i;
    } else if (c == '!' || (c >= 63 && c <= 126)) {
      int count = 1;
      if (c == '!') {
        ++i;
        count = number(body, i);
      }
      if (i >= body.size() || body[i] < 63 || body[i] > 126) return error("a run cut short");
      // The lowest bit is the top pixel: '?' (63) gives 0 and sets nothing, 'B' (66) gives 3 and
      // sets the top two, '~' (126) gives 63 and sets all six.
      const int bits = body[i] - 63;
      ++i;
      for (int k = 0; k < count; ++k, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if ((bits & (1 << bit)) == 0) continue;
          const int px = left + x, py = top + y + bit;
          if (px >= width_ || py >= height_) return error("a sixel off the screen");
          sixels_[static_cast<std::size_t>(py * width_ + px)] = colour;
          // Counts writes, so a pixel drawn twice counts twice.
          ++sixelPixelsSet_;
        }
      }
    } else {
      return error(std::string("an unknown sixel byte ") + c);
    }
  }
}

// Parses the keys, collects chunks until the last one, then deletes, places or edits an image.
// Nothing is stored until the pixel data has passed its format and size checks.
void ImageDecoder::kitty(std::string_view body, bool assembled) {
  const std::size_t semicolon = body.find(';');
  const std::string_view keys = body.substr(0, semicolon);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  std::map<char, int> values;
  char action = 't';
  bool compressed = false;
  for (std::size_t i = 0; i < keys.size();) {
    const char key = keys[i];
    if (i + 2 > keys.size() || keys[i + 1] != '=') return error("a kitty key without a value");
    i += 2;
    if (key == 'o') {
      if (keys[i] != 'z') return error("kitty pixels compressed another way than zlib");
      compressed = true;
      ++i;
    } else if (i < keys.size() && keys[i] >= 'A' && keys[i] <= 'z') {  // a letter: a=T, d=I
      if (key == 'a') action = keys[i];
      // Letters are kept by their character code, in the same map as the numbers.
      values[key] = keys[i];
      ++i;
    } else {
      values[key] = number(keys, i);
    }
    if (i < keys.size() && keys[i] == ',') ++i;
  }
  const bool more = values.contains('m') && values['m'] == 1;
  // A chunk without m=1 still belongs to the command while earlier keys are held, and closes it.
  if (!assembled && (!kittyKeys_.empty() || more)) {
    // A chunked command: its keys are on the first chunk.
    if (kittyKeys_.empty()) kittyKeys_ = std::string(keys);
    kittyPayload_ += payload;
    if (more) return;
    const std::string first = std::exchange(kittyKeys_, {});
    const std::string data = std::exchange(kittyPayload_, {});
    // The first chunk's keys still say m=1; without the flag the joined command would be collected
    // as a chunk again.
    return kitty(first + ";" + data, true);
  }
  // A key that was not given reads as 0 here and below.
  const int id = values['i'];
  if (action == 'd') {
    if (values['d'] == 'A' || values['d'] == 'a') {
      kitty_.clear();
    } else {
      // Also reached when no 'd' key was given. Erasing an unknown id does nothing.
      kitty_.erase(id);
    }
    return;
  }
  if (action == 'q' || action == 'a') return;
  if (values['f'] != 24) return error("kitty pixels not in 24-bit RGB");
  std::string rgb = fromBase64(payload, errors_);
  if (compressed) {
    std::string why;
    const auto inflated = inflateZlib(rgb, why);
    if (!inflated) return error("kitty pixels not in zlib: " + why);
    rgb = *inflated;
  }
  const int w = values['s'], h = values['v'];
  // Three bytes a pixel: a 4 by 2 image needs exactly 24 bytes after inflating.
  if (static_cast<int>(rgb.size()) != w * h * 3) return error("kitty pixels of the wrong size");
  const auto pixel = [&](int k) {
    const auto byte = [&](int n) {
      return static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(3 * k + n)]);
    };
    return static_cast<std::uint32_t>(byte(0) << 16 | byte(1) << 8 | byte(2));
  };
  if (action == 'T') {
    KittyImage& image = kitty_[id];
    // Replaces an image of the same id, and fixes its place at the present cursor; later cursor
    // moves do not shift it.
    image = {w, h, column_ * cellWidth_, row_ * cellHeight_, {}};
    for (int k = 0; k < w * h; ++k) image.pixels.push_back(pixel(k));
  } else if (action == 'f') {
    if (!kitty_.contains(id) || values['r'] != 1) return error("an edit of no image's pixels");
    KittyImage& image = kitty_[id];
    const int x0 = values['x'], y0 = values['y'];
    // Checked before the first write, so a refused edit leaves the image whole.
    if (x0 + w > image.width || y0 + h > image.height) return error("an edit outside the image");
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        image.pixels[static_cast<std::size_t>((y0 + y) * image.width + x0 + x)] = pixel(y * w + x);
      }
    }
  } else {
    // The default action 't' ends here too, since only T and f carry pixels this decoder draws.
    error(std::string("an unknown kitty action ") + action);
  }
}

}  // namespace zr::testing
