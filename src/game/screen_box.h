#pragma once
// The boxes and frames the text screens draw: code page 437's box-drawing characters by name, and
// a row of a box built from them.

#include <cstddef>
#include <string>

namespace zr::game {

namespace box {
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘
inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kVertical = '\xB3';     // │

inline constexpr char kDoubleTopLeft = '\xC9';      // ╔
inline constexpr char kDoubleTopRight = '\xBB';     // ╗
inline constexpr char kDoubleBottomLeft = '\xC8';   // ╚
inline constexpr char kDoubleBottomRight = '\xBC';  // ╝
inline constexpr char kDoubleHorizontal = '\xCD';   // ═
inline constexpr char kDoubleVertical = '\xBA';     // ║
inline constexpr char kDoubleDownTee = '\xCB';      // ╦
}  // namespace box

// `left`, `fills` times `fill`, then `right`: one row of a box.
inline std::string boxRow(char left, char fill, int fills, char right) {
  return left + std::string(static_cast<std::size_t>(fills), fill) + right;
}

}  // namespace zr::game
