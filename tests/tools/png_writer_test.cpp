/*
 * Checks the PNG encoder by decoding its output with a small strict reader and comparing the
 * result with the picture that went in. The reader walks the chunks in one fixed order and unwraps
 * the zlib stream only after the last, since unpacking the rows needs the size and bit depth from
 * the first. Each step returns an empty string or the reason it failed, so a failing comparison
 * prints that reason. The reader takes its checksums from the encoder's own functions, which is
 * why a separate test holds those against known values.
 */
#include "icon/png_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zr::tools {
namespace {

// What a PNG reader needs of our files: the chunks in order with their checksums, the zlib stream
// of stored blocks, and the packed rows of palette indices.
class StoredPngReader {
 public:
  explicit StoredPngReader(std::string_view png) : png_(png) {}

  // Empty on success, else what was wrong.
  std::string read(Picture& picture) {
    if (png_.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) return "no signature";
    pos_ = 8;
    std::string zlib;
    int bits = 0;
    const char* expected[] = {"IHDR", "PLTE", "IDAT", "IEND"};
    for (const char* type : expected) {
      std::string_view data;
      if (std::string error = chunk(type, data); !error.empty()) return error;
      if (std::string_view(type) == "IHDR") {
        if (data.size() != 13) return "IHDR of " + std::to_string(data.size()) + " bytes";
        picture.width = static_cast<int>(bigEndian(data, 0));
        picture.height = static_cast<int>(bigEndian(data, 4));
        bits = static_cast<unsigned char>(data[8]);
        // The explicit length keeps the zero bytes, at which a plain literal would end. They
        // follow colour type 3 (indexed) and are the compression, filter and interlace methods.
        if (data.substr(9) != std::string_view("\x03\x00\x00\x00", 4)) return "not plain indexed";
      } else if (std::string_view(type) == "PLTE") {
        if (data.size() % 3 != 0) return "PLTE not of whole colours";
        for (std::size_t i = 0; i < data.size(); i += 3) {
          picture.palette.push_back((byte(data, i) << 16) | (byte(data, i + 1) << 8) |
                                    byte(data, i + 2));
        }
      } else if (std::string_view(type) == "IDAT") {
        zlib = data;
      }
    }
    if (pos_ != png_.size()) return "bytes after IEND";
    std::string raw;
    if (std::string error = inflateStored(zlib, raw); !error.empty()) return error;
    return unpackRows(raw, bits, picture);
  }

 private:
  static std::uint32_t byte(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
  }
  static std::uint32_t bigEndian(std::string_view data, std::size_t at) {
    return (byte(data, at) << 24) | (byte(data, at + 1) << 16) | (byte(data, at + 2) << 8) |
           byte(data, at + 3);
  }

  std::string chunk(std::string_view type, std::string_view& data) {
    // Twelve bytes are the least a chunk takes: length, type and CRC of four bytes each.
    if (png_.size() < pos_ + 12) return std::string(type) + " missing";
    const std::uint32_t length = bigEndian(png_, pos_);
    if (png_.size() < pos_ + 12 + length) return std::string(type) + " cut short";
    const std::string_view typed = png_.substr(pos_ + 4, 4 + length);
    if (typed.substr(0, 4) != type)
      return std::string(typed.substr(0, 4)) + " where " + std::string(type) + " belongs";
    // The CRC sits after the data and covers type and data but not the length field.
    if (bigEndian(png_, pos_ + 8 + length) != crc32(typed)) return std::string(type) + " CRC";
    data = typed.substr(4);
    pos_ += 12 + length;
    return "";
  }

  static std::string inflateStored(std::string_view zlib, std::string& raw) {
    // Six bytes are the two of the header and the four of the Adler-32. The header read as one
    // big-endian number must divide by 31, as 0x7801 = 31 * 991 does, and its first byte's low
    // four bits name the method, 8 for deflate.
    if (zlib.size() < 6 || ((byte(zlib, 0) << 8) | byte(zlib, 1)) % 31 != 0 ||
        (byte(zlib, 0) & 0x0F) != 8)
      return "no zlib header";
    std::size_t at = 2;
    for (bool last = false; !last;) {
      if (zlib.size() < at + 5) return "stored block cut short";
      const std::uint32_t header = byte(zlib, at);
      // Bits 1 and 2 give the block type, 0 for stored, and bit 0 marks the last block. Stored
      // data ends on a byte boundary, so the next header starts on a whole byte.
      if ((header & 0x06) != 0) return "not a stored block";
      last = (header & 1) != 0;
      const std::uint32_t len = byte(zlib, at + 1) | (byte(zlib, at + 2) << 8);
      const std::uint32_t nlen = byte(zlib, at + 3) | (byte(zlib, at + 4) << 8);
      if ((len ^ 0xFFFF) != nlen) return "LEN and NLEN disagree";
      if (zlib.size() < at + 5 + len) return "stored data cut short";
      raw.append(zlib.substr(at + 5, len));
      at += 5 + len;
    }
    // Exactly the four bytes of the checksum may remain after the last block.
    if (zlib.size() != at + 4) return "the Adler-32 is missing or followed by more";
    if (bigEndian(zlib, at) != adler32(raw)) return "Adler-32";
    return "";
  }

  static std::string unpackRows(std::string_view raw, int bits, Picture& picture) {
    // Rounded up to whole bytes: 13 pixels of 2 bits are 26 bits, so 4 bytes. Each row has one
    // more byte in front for its filter type.
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * bits + 7) / 8;
    if (raw.size() != (rowBytes + 1) * static_cast<std::size_t>(picture.height))
      return "scanlines of the wrong length";
    for (int y = 0; y < picture.height; ++y) {
      const std::string_view row = raw.substr(static_cast<std::size_t>(y) * (rowBytes + 1));
      if (row[0] != 0) return "a row with a filter";
      for (int x = 0; x < picture.width; ++x) {
        const auto bit = static_cast<std::size_t>(x * bits);
        const std::uint32_t packed = byte(row, 1 + bit / 8);
        // The leftmost pixel lies in the highest bits. At 2 bits a pixel, pixel 5 starts at bit
        // 10, so it is in the second data byte, shifted down by 8 - 2 - 2 = 4.
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        picture.pixels.push_back(static_cast<std::uint8_t>((packed >> shift) & ((1U << bits) - 1)));
      }
    }
    return "";
  }

  std::string_view png_;
  std::size_t pos_ = 0;
};

Picture pattern(int width, int height, int colours) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // The palette entries rise by a fixed step, so no two are equal and swapped entries or channels
  // show up. Even the 200th stays within 24 bits.
  for (int i = 0; i < colours; ++i)
    picture.palette.push_back(static_cast<std::uint32_t>(i) * 0x010305U + 0x204000U);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % colours));
  }
  return picture;
}

TEST(PngWriter, ChecksumsMatchTheirPublishedValues) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926U);
  EXPECT_EQ(crc32("IEND"), 0xAE426082U);  // the CRC every PNG ends with
  EXPECT_EQ(adler32(""), 1U);
  EXPECT_EQ(adler32("Wikipedia"), 0x11E60398U);
}

TEST(PngWriter, ReadsBackAsTheSamePicture) {
  struct Case {
    const char* name;
    int width, height, colours, bits;
  };
  // The last case has 300 rows of 301 bytes, 90300 in all, which is more than the 65535 one stored
  // block can hold.
  const Case cases[] = {
      {"one pixel of one colour", 1, 1, 1, 1},
      {"two colours, rows of part of a byte", 11, 4, 2, 1},
      {"four colours, rows of part of a byte", 13, 3, 4, 2},
      {"the icon's 256 pixels square of four colours", 256, 256, 4, 2},
      {"sixteen colours", 7, 5, 16, 4},
      {"many colours in several stored blocks", 300, 300, 200, 8},
  };
  for (const Case& c : cases) {
    const Picture want = pattern(c.width, c.height, c.colours);
    EXPECT_EQ(bitsPerPixel(want.palette.size()), c.bits) << c.name;
    Picture got;
    // The reader keeps only a view of the encoded string. That temporary lives until the end of
    // this full expression, after read() has returned.
    EXPECT_EQ(StoredPngReader(encodePng(want)).read(got), "") << c.name;
    EXPECT_EQ(got.width, want.width) << c.name;
    EXPECT_EQ(got.height, want.height) << c.name;
    EXPECT_EQ(got.palette, want.palette) << c.name;
    EXPECT_EQ(got.pixels, want.pixels) << c.name;
  }
}

// Each picture starts out valid and is spoiled in one way: no colours, index 3 in a palette of 0
// to 2, or a height that calls for 6 pixels where there are 4.
TEST(PngWriter, RefusesAPictureItCannotWrite) {
  Picture noPalette = pattern(2, 2, 1);
  noPalette.palette.clear();
  Picture offPalette = pattern(2, 2, 3);
  offPalette.pixels[3] = 3;
  Picture wrongSize = pattern(2, 2, 2);
  wrongSize.height = 3;
  EXPECT_THROW(encodePng(noPalette), std::invalid_argument);
  EXPECT_THROW(encodePng(offPalette), std::invalid_argument);
  EXPECT_THROW(encodePng(wrongSize), std::invalid_argument);
}

}  // namespace
}  // namespace zr::tools
