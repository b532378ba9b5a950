/*
 * Builds an indexed PNG in memory, front to back: signature, header, palette, image data and end
 * chunk. The image data passes through two stages, first packed into scanlines, then wrapped in a
 * zlib stream without compression. encodePng checks the picture before anything is packed, and the
 * helpers rely on that. Two checksums are at work: Adler-32 over the scanlines inside the stream,
 * CRC-32 around each chunk.
 */
#include "icon/png_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zr::tools {

namespace {

constexpr std::size_t kMaxStoredBlock = 65535;  // a stored block's length field is 16 bits

// Entry n is what eight single-bit steps make of byte n, lowest bit first, so crc32 can take a
// byte at a time. For n = 128, seven shifts bring the bit down to 1 and the eighth yields
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(std::string& png, std::string_view type, std::string_view data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  png += typed;
  appendBigEndian(png, crc32(typed));
}

// The scanlines: each row starts with filter type 0 (none), pixels packed from the high bits.
std::string scanlines(const Picture& picture, int bits) {
  const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * bits + 7) / 8;
  std::string raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back('\0');
    std::string row(rowBytes, '\0');
    for (int x = 0; x < picture.width; ++x) {
      const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
      const int shift = 8 - bits - static_cast<int>(bit % 8);
      // OR keeps the pixels already packed into this byte. An index too wide for its bits would
      // spill into its neighbours.
      row[bit / 8] =
          static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | (picture.at(x, y) << shift));
    }
    raw += row;
  }
  return raw;
}

// A zlib stream (deflate, 32 KiB window, no dictionary) of stored blocks.
std::string storedZlib(std::string_view raw) {
  std::string out = "\x78\x01";
  std::size_t offset = 0;
  // The body runs once even for empty input, because a deflate stream needs a block marked as
  // last.
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - offset);
    const bool last = offset + length == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    const auto len = static_cast<std::uint16_t>(length);
    const auto nlen = static_cast<std::uint16_t>(~len);
    // Low byte first, as deflate has it, unlike the big-endian numbers elsewhere in the format.
    // The second field is the complement of the first.
    for (const std::uint16_t field : {len, nlen}) {
      out.push_back(static_cast<char>(field & 0xFF));
      out.push_back(static_cast<char>(field >> 8));
    }
    out.append(raw.substr(offset, length));
    offset += length;
  } while (offset < raw.size());
  appendBigEndian(out, adler32(raw));
  return out;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  // Starting from all ones makes leading zero bytes count; from zero they would leave the value
  // unchanged.
  std::uint32_t c = 0xFFFFFFFFU;
  for (const char byte : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

std::uint32_t adler32(std::string_view bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : bytes) {
    // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    a = (a + static_cast<unsigned char>(byte)) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

// Only these depths exist for indexed PNG, so 5 colours already take 4 bits. Sizes above 256 also
// give 8; encodePng refuses them beforehand.
int bitsPerPixel(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

std::string encodePng(const Picture& picture) {
  if (picture.palette.empty() || picture.palette.size() > 256) {
    throw std::invalid_argument("a PNG palette holds 1 to 256 colours");
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() !=
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    throw std::invalid_argument("the picture's size does not match its pixels");
  }
  for (const std::uint8_t index : picture.pixels) {
    if (index >= picture.palette.size()) throw std::invalid_argument("a pixel is off the palette");
  }
  const int bits = bitsPerPixel(picture.palette.size());

  std::string png = "\x89PNG\r\n\x1A\n";
  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.push_back(static_cast<char>(bits));
  header +=
      std::string_view("\x03\x00\x00\x00", 4);  // indexed colour, deflate, no filter, no interlace
  appendChunk(png, "IHDR", header);

  std::string palette;
  for (const std::uint32_t colour : picture.palette) {
    for (int shift = 16; shift >= 0; shift -= 8)
      palette.push_back(static_cast<char>((colour >> shift) & 0xFF));
  }
  appendChunk(png, "PLTE", palette);
  appendChunk(png, "IDAT", storedZlib(scanlines(picture, bits)));
  // This chunk has no data, so its CRC covers the four type letters alone.
  appendChunk(png, "IEND", "");
  return png;
}

}  // namespace zr::tools
