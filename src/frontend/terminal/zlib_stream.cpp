/*
 * Compresses bytes into a zlib stream in one greedy pass. At each position zlibCompress() tries up
 * to three earlier places, and writes either a length and distance through match() or the byte
 * itself through symbol(). Both end in BitWriter, which packs bits into the output string. The
 * header must be written first, and the bits flushed to a whole byte before the checksum is
 * appended.
 */
#include "frontend/terminal/zlib_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/terminal/deflate_codes.h"

namespace zr::frontend::terminal {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kWindow = 32768;
constexpr int kPixel = 3;  // bytes of an RGB pixel
constexpr int kHashBits = 15;

// Fewer than 8 bits stay pending between calls, so even a 32-bit value fits the 64-bit buffer. The
// last bits reach the output only through flush().
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // `count` bits of `value`, the lowest first.
  void bits(std::uint32_t value, int count) {
    buffer_ |= static_cast<std::uint64_t>(value) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code, written from its highest bit.
  void code(std::uint32_t value, int count) {
    // bits() sends the lowest bit first, while deflate wants a Huffman code from its top bit, so
    // the code is mirrored: 110 in three bits becomes 011.
    std::uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1U) << (count - 1 - i);
    bits(reversed, count);
  }
  void flush() {
    if (used_ > 0) bits(0, 8 - used_);
  }

 private:
  std::string& out_;
  std::uint64_t buffer_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol 0-287.
void symbol(BitWriter& writer, int value) {
  if (value < 144) {
    writer.code(0x30 + static_cast<std::uint32_t>(value), 8);
  } else if (value < 256) {
    writer.code(0x190 + static_cast<std::uint32_t>(value - 144), 9);
  } else if (value < 280) {
    writer.code(static_cast<std::uint32_t>(value - 256), 7);
  } else {
    writer.code(0xC0 + static_cast<std::uint32_t>(value - 280), 8);
  }
}

// Both searches walk down to the largest base not above the value, and the rest goes into extra
// bits. Length 11 at distance 3 gives symbol 265 with one extra bit of 0, then distance code 2
// with none.
void match(BitWriter& writer, int length, int distance) {
  int l = 28;
  while (kLengthBase[static_cast<std::size_t>(l)] > length) --l;
  symbol(writer, 257 + l);
  writer.bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
              kLengthExtra[static_cast<std::size_t>(l)]);
  int d = 29;
  while (kDistanceBase[static_cast<std::size_t>(d)] > distance) --d;
  writer.code(static_cast<std::uint32_t>(d), 5);
  writer.bits(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
              kDistanceExtra[static_cast<std::size_t>(d)]);
}

// Reads three bytes, so i + 2 must lie inside the input. Colliding hashes do no harm, since the
// caller compares the bytes themselves.
std::uint32_t hashAt(std::string_view bytes, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[i + k]); };
  return ((b(0) << 16 | b(1) << 8 | b(2)) * 2654435761U) >> (32 - kHashBits);
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

}  // namespace

std::string zlibCompress(std::string_view bytes, int row) {
  std::string out = "\x78\x01";  // deflate, a 32 KiB window, no dictionary
  BitWriter writer(out);
  writer.bits(1, 1);  // the last block
  writer.bits(1, 2);  // fixed codes
  std::vector<int> last(1U << kHashBits, -1);
  const int size = static_cast<int>(bytes.size());
  int i = 0;
  while (i < size) {
    int bestLength = 0, bestDistance = 0;
    if (i + kMinMatch <= size) {
      const std::uint32_t hash = hashAt(bytes, static_cast<std::size_t>(i));
      const int candidates[] = {last[hash], i - kPixel, row > 0 ? i - row : -1};
      // Stored after the old entry was read, or the position would find itself. Positions inside a
      // match are not entered.
      last[hash] = i;
      const int longest = std::min(kMaxMatch, size - i);
      for (const int from : candidates) {
        if (from < 0 || from >= i || i - from > kWindow) continue;
        int length = 0;
        // The match may run past i into bytes it produces itself: a run of one colour is coded as
        // distance 3 with a length up to 258.
        while (length < longest && bytes[static_cast<std::size_t>(from + length)] ==
                                       bytes[static_cast<std::size_t>(i + length)]) {
          ++length;
        }
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - from;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      match(writer, bestLength, bestDistance);
      i += bestLength;
    } else {
      symbol(writer, static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]));
      ++i;
    }
  }
  symbol(writer, 256);  // the end of the block
  // Empty input gives 78 01 03 00 00 00 00 01: header, ten block bits padded to two bytes,
  // checksum 1.
  writer.flush();
  const std::uint32_t check = adler32(bytes);
  for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((check >> shift) & 0xFF);
  return out;
}

}  // namespace zr::frontend::terminal
