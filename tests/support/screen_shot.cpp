/*
 * Reads an XWD screen dump into 24-bit pixels and writes such pixels out as a PNG. The reader
 * checks the file's size against its header before it touches a pixel. The writer builds the whole
 * PNG in memory from three chunks and saves it in one go; the helpers supply the byte order and
 * checksums both formats need.
 */
#include "support/screen_shot.h"

#include <array>
#include <fstream>
#include <algorithm>

#include "frontend/terminal/zlib_stream.h"

namespace zr::testing {

namespace {

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // Bitwise CRC-32, lowest bit first: 0 - 1 is all ones and lets the polynomial through, 0 - 0
    // blocks it.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0U - (crc & 1)));
  }
  return ~crc;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, std::string_view type, const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so these two are joined first.
  const std::string body = std::string(type) + data;
  out += body;
  appendBigEndian(out, crc32(body));
}

}  // namespace

std::optional<Shot> readXwd(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // tellg gives -1 for a file that did not open; the clamp turns that into an empty string, which
  // the size test rejects.
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg())), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (bytes.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = bigEndian(bytes, 0);
  Shot shot;
  shot.width = static_cast<int>(bigEndian(bytes, 16));
  shot.height = static_cast<int>(bigEndian(bytes, 20));
  const std::uint32_t byteOrder = bigEndian(bytes, 28);  // 0: the lowest byte first
  const std::uint32_t bitsPerPixel = bigEndian(bytes, 44);
  const std::uint32_t bytesPerLine = bigEndian(bytes, 48);
  const std::uint32_t colours = bigEndian(bytes, 76);
  // The pixels follow the header and a table of 12-byte colour entries: a header of 160 and 256
  // colours give 160 + 3072 = 3232.
  const std::size_t start = headerSize + colours * 12;
  if (bitsPerPixel != 32 ||
      bytes.size() < start + static_cast<std::size_t>(shot.height) * bytesPerLine) {
    return std::nullopt;
  }
  shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::size_t at =
          start + static_cast<std::size_t>(y) * bytesPerLine + 4 * static_cast<std::size_t>(x);
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        // The highest byte is taken first in either order: stored as 33 22 11 00 with order 0, the
        // value becomes 0x00112233.
        const auto byte = static_cast<std::uint8_t>(bytes[at + (byteOrder == 0 ? 3 - i : i)]);
        value = value << 8 | byte;
      }
      shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = value & 0xFFFFFF;
    }
  }
  return shot;
}

// The rectangle must lie within the shot, because at() does not check its arguments.
bool writePng(const Shot& shot, int width, int height, const std::string& path) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = shot.at(x, y);
      raw += static_cast<char>(p >> 16);
      raw += static_cast<char>(p >> 8);
      raw += static_cast<char>(p);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  // The length is given because the text holds zero bytes, at which a plain literal would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  appendChunk(png, "IHDR", header);
  // 3 * width + 1 is the length of one raw row with its filter byte: 31 for 10 pixels.
  appendChunk(png, "IDAT", frontend::terminal::zlibCompress(raw, 3 * width + 1));
  appendChunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << png;
  return static_cast<bool>(out);
}

}  // namespace zr::testing
