#pragma once
// What every fuzz target shares: a broken property stops the run with a message naming it (the trap
// makes libFuzzer keep the input as a crash), and the fuzz bytes read as a small script.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zr::fuzz {

// Bytes shown readably in a message: printable ASCII as it is, the rest as \xNN.
inline std::string shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E && b != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void fail(const char* property, const std::string& detail) {
  std::fprintf(stderr, "fuzz property broken: %s%s%s\n", property, detail.empty() ? "" : ": ",
               detail.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

inline void check(bool holds, const char* property) {
  if (!holds) fail(property, {});
}

// `detail` is a callable giving the message's detail, built only when the property is broken.
template <typename Detail>
void check(bool holds, const char* property, Detail&& detail) {
  if (!holds) fail(property, detail());
}

// The fuzz input read front to back: single bytes for choices, the rest as text. Past the end every
// byte reads as 0, so any input is a whole script. Inputs are cut at `cap` bytes to keep each run
// fast.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size, std::size_t cap)
      : data_(data), size_(std::min(size, cap)) {}

  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return size_ - at_; }

  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }

  std::string_view take(std::size_t count) {
    count = std::min(count, left());
    const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return taken;
  }
  std::string_view rest() { return take(left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The pieces of a text between separator bytes (an empty text is one empty piece).
inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

}  // namespace zr::fuzz
