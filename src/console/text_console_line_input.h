#pragma once
// The line editor of the text console: a typed line and its first answer field.

#include <cstddef>
#include <string>
#include <string_view>

namespace zr {

inline constexpr std::size_t kMaxInputLine = 255;  // characters a typed line holds

// The first answer field of a typed line: leading blanks, tabs and line feeds skipped; a quoted
// field up to the closing quote; otherwise up to the first comma, trailing blanks kept.
std::string firstAnswerField(std::string_view line);

}  // namespace zr
