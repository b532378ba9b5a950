#pragma once
// The one seam of usage errors: the layer throws UsageError; tests catch it, the program's own
// handler reports it on the screen (Console::reportUsageError) and ends the program, and the
// program's entry writes it on standard error.

#include <cstdint>
#include <string>

#include "console/number.h"

namespace zr {

struct UsageError {
  int code = 5;          // "Illegal function call"
  std::string location;  // the operation's name

  // "Error 5 at pgm-ctr:draw"
  std::string message() const {
    return "Error " + std::to_string(code) + " at pgm-ctr:" + location;
  }
};

[[noreturn]] inline void usageError(const char* location) {
  throw UsageError{5, location};
}

// A whole-number argument that must lie in [low, high]; anything else is a usage error of
// `operation`.
inline int wholeIn(Number value, int low, int high, const char* operation) {
  const std::int64_t n = toWhole(value);
  if (n < low || n > high) usageError(operation);
  return static_cast<int>(n);
}

}  // namespace zr
