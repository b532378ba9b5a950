#pragma once
// Notes as readable text, for the sound tests' messages: "{divisor, sounding, silent} ".

#include <ostream>
#include <string>
#include <vector>

#include "console/sound_player.h"

namespace zr {

// How GoogleTest prints a Note in a failed expectation.
inline void PrintTo(const Note& n, std::ostream* out) {
  *out << "{" << n.divisor << ", " << n.sounding << ", " << n.silent << "}";
}

namespace testing {

inline std::string show(const Note& n) {
  return "{" + std::to_string(n.divisor) + ", " + std::to_string(n.sounding) + ", " +
         std::to_string(n.silent) + "}";
}

inline std::string show(const std::vector<Note>& notes) {
  std::string text;
  for (const Note& n : notes) text += show(n) + " ";
  return text;
}

}  // namespace testing
}  // namespace zr
