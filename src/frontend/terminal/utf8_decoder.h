#pragma once
// UTF-8 decoded a byte at a time, for input that arrives in pieces: a character may be split across
// two reads. Bytes that do not form a well-formed character give nothing.

#include <cstdint>
#include <optional>

namespace zr::frontend {

class Utf8Decoder {
 public:
  static bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

  // Starts a character of two to four bytes with its lead byte; a byte that cannot lead one is
  // refused (false) and nothing starts.
  bool start(std::uint8_t lead);

  // A character is started and waits for continuation bytes.
  bool inCharacter() const { return remaining_ > 0; }

  // Adds a continuation byte to the character started; gives the character once it is complete, or
  // nothing when it is not yet complete or is not well-formed (overlong, a surrogate, past
  // U+10FFFF).
  std::optional<char32_t> add(std::uint8_t continuation);

  // Forgets a character cut short by a byte that does not continue it.
  void abandon() { remaining_ = 0; }

 private:
  int remaining_ = 0;
  char32_t value_ = 0;
  char32_t least_ = 0;  // the smallest value its length may carry
};

}  // namespace zr::frontend
