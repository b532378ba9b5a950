/*
 * Decodes a zlib stream and compares the result with the stream's closing checksum. inflateZlib
 * tests the two header bytes, then walks the deflate blocks through one BitReader, whose position
 * carries over between blocks. Literals go straight to the output, and a length and distance pair
 * copies from it, so the output doubles as the window.
 */
#include "support/inflate.h"

#include <array>
#include <cstdint>

#include "frontend/terminal/deflate_codes.h"

namespace zr::testing {

namespace {

using frontend::terminal::kDistanceBase;
using frontend::terminal::kDistanceExtra;
using frontend::terminal::kLengthBase;
using frontend::terminal::kLengthExtra;

class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}
  bool bit(int& value) {
    if (at_ >= bytes_.size() * 8) return false;
    value = (static_cast<std::uint8_t>(bytes_[at_ / 8]) >> (at_ % 8)) & 1;
    ++at_;
    return true;
  }
  bool bits(int count, int& value) {  // the lowest first
    value = 0;
    for (int i = 0; i < count; ++i) {
      int b = 0;
      if (!bit(b)) return false;
      value |= b << i;
    }
    return true;
  }
  // value is not cleared, so a second call lengthens the code already read: 0x18 and one more bit
  // 0 give 0x30.
  bool code(int count, int& value) {  // the highest first, added to value
    for (int i = 0; i < count; ++i) {
      int b = 0;
      if (!bit(b)) return false;
      value = value << 1 | b;
    }
    return true;
  }
  // Rounds up to the byte boundary where a stored block's length lies: bit 3 moves to 8, bit 8
  // stays.
  std::size_t byteAfter() {
    at_ = (at_ + 7) / 8 * 8;
    return at_ / 8;
  }
  void skipBytes(std::size_t n) { at_ += n * 8; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Tells the code lengths apart by value: seven bits up to 0x17 are complete, otherwise an eighth
// is read, and what fits neither eight-bit range takes a ninth. That leftover is at least 0xC8, so
// nine-bit codes start at 0x190, symbol 144.
bool fixedSymbol(BitReader& in, int& symbol) {
  int code = 0;
  if (!in.code(7, code)) return false;
  if (code <= 0x17) {
    symbol = 256 + code;
    return true;
  }
  if (!in.code(1, code)) return false;
  if (code >= 0x30 && code <= 0xBF) {
    symbol = code - 0x30;
    return true;
  }
  if (code >= 0xC0 && code <= 0xC7) {
    symbol = 280 + code - 0xC0;
    return true;
  }
  if (!in.code(1, code)) return false;
  symbol = 144 + code - 0x190;
  return true;
}

}  // namespace

std::optional<std::string> inflateZlib(std::string_view stream, std::string& error) {
  if (stream.size() < 6 || (static_cast<std::uint8_t>(stream[0]) & 0x0F) != 8 ||
      ((static_cast<std::uint8_t>(stream[0]) << 8) | static_cast<std::uint8_t>(stream[1])) % 31 !=
          0) {
    error = "no zlib header";
    return std::nullopt;
  }
  BitReader in(stream.substr(2, stream.size() - 6));
  std::string out;
  int last = 0;
  do {
    int type = 0;
    if (!in.bit(last) || !in.bits(2, type)) break;
    if (type == 0) {
      const std::size_t at = in.byteAfter();
      const std::string_view rest = stream.substr(2 + at);
      if (rest.size() < 4) break;
      const std::size_t length =
          static_cast<std::uint8_t>(rest[0]) | static_cast<std::uint8_t>(rest[1]) << 8;
      out.append(rest.substr(4, length));
      in.skipBytes(4 + length);
      // In a do-while this goes to the test of last, so a final stored block ends the loop.
      continue;
    }
    if (type != 1) {
      error = "a block of other than the fixed codes";
      return std::nullopt;
    }
    for (;;) {
      int symbol = 0;
      if (!fixedSymbol(in, symbol)) {
        error = "a block cut short";
        return std::nullopt;
      }
      if (symbol < 256) {
        out += static_cast<char>(symbol);
        continue;
      }
      if (symbol == 256) break;
      const auto l = static_cast<std::size_t>(symbol - 257);
      int extra = 0, d = 0;
      if (l >= kLengthBase.size() || !in.bits(kLengthExtra[l], extra)) {
        error = "a bad length";
        return std::nullopt;
      }
      const int length = kLengthBase[l] + extra;
      // Codes 30 and 31 fit in five bits but are turned away before they index the tables.
      if (!in.code(5, d) || d >= 30 ||
          !in.bits(kDistanceExtra[static_cast<std::size_t>(d)], extra)) {
        error = "a bad distance";
        return std::nullopt;
      }
      const auto distance =
          static_cast<std::size_t>(kDistanceBase[static_cast<std::size_t>(d)] + extra);
      if (distance > out.size()) {
        error = "a distance before the start";
        return std::nullopt;
      }
      // Byte by byte, because the copy may overlap its own output: distance 1 and length 4 after x
      // append four more x.
      for (int k = 0; k < length; ++k) out += out[out.size() - distance];
    }
  } while (last == 0);
  // Adler-32, stored highest byte first: for the single byte 97 both sums are 98, so the check is
  // 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (const char c : out) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  const std::string_view tail = stream.substr(stream.size() - 4);
  std::uint32_t check = 0;
  for (const char c : tail) check = check << 8 | static_cast<std::uint8_t>(c);
  if (check != (b << 16 | a)) {
    error = "a wrong check";
    return std::nullopt;
  }
  return out;
}

}  // namespace zr::testing
