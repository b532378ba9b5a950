/*
 * Decodes UTF-8 as a small state machine: start() sets how many bytes must follow, the lead's own
 * bits and the lower bound, and add() shifts in six bits per byte.
 */
#include "frontend/terminal/utf8_decoder.h"

namespace zr::frontend {

bool Utf8Decoder::start(std::uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) {
    remaining_ = 1, value_ = lead & 0x1Fu, least_ = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    remaining_ = 2, value_ = lead & 0x0Fu, least_ = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    remaining_ = 3, value_ = lead & 0x07u, least_ = 0x10000;
  } else {
    remaining_ = 0;
    return false;
  }
  return true;
}

std::optional<char32_t> Utf8Decoder::add(std::uint8_t continuation) {
  if (remaining_ == 0 || !isContinuation(continuation)) {
    remaining_ = 0;
    return std::nullopt;
  }
  // For C3 A9 the lead leaves 3, so (3 << 6) | 0x29 gives 0xE9.
  value_ = (value_ << 6) | (continuation & 0x3Fu);
  if (--remaining_ > 0) return std::nullopt;
  // C0 80 is refused here: its value 0 is below 0x80.
  const bool wellFormed =
      value_ >= least_ && value_ <= 0x10FFFF && !(value_ >= 0xD800 && value_ <= 0xDFFF);
  if (!wellFormed) return std::nullopt;
  return value_;
}

}  // namespace zr::frontend
