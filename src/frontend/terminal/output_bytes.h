#pragma once
// The two ways characters go into the bytes sent to a terminal: decimal parameters of escape
// sequences, and characters in UTF-8 (zr::appendUtf8, beside the code page 437 table).

#include <string>

#include "console/cp437.h"

namespace zr::frontend::terminal {

inline void appendDecimal(std::string& out, int value) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out += digits[--count];
}

}  // namespace zr::frontend::terminal
