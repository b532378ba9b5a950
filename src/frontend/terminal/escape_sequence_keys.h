#pragma once
// The keys that terminals send as escape sequences: "ESC [" (CSI) or "ESC O" (SS3), parameter
// bytes, a final byte. Covers the xterm and VT220 forms (with xterm's modifier parameter: "ESC
// [1;5A" is Ctrl+Up, "ESC [15;2~" Shift+F5), the Linux console's and rxvt's variants. Everything
// else a terminal may send (mouse and focus reports, answers to queries, the paste brackets) is no
// key.

#include <cstdint>
#include <optional>
#include <string_view>

#include "frontend/terminal/named_keys.h"

namespace zr::frontend {

struct SequenceKey {
  NamedKey key;
  std::uint8_t shiftState;  // shift:: bits of Shift, Ctrl and Alt

  friend bool operator==(const SequenceKey&, const SequenceKey&) = default;
};

// `body` is what comes between "ESC [" and the final byte.
std::optional<SequenceKey> controlSequenceKey(std::string_view body, char final);

// `body` is what comes between "ESC O" and the final byte (old xterms put a modifier there).
std::optional<SequenceKey> singleShiftKey(std::string_view body, char final);

// Linux console F1-F5: "ESC [[" and A-E.
std::optional<SequenceKey> linuxFunctionKey(char final);

}  // namespace zr::frontend
