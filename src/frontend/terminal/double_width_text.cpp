#include "frontend/terminal/double_width_text.h"

#include <string_view>

namespace zr::frontend::terminal {

namespace {

// Code page 437's box-drawing characters by the stroke they send to the right.
constexpr std::u32string_view kSingleToTheRight = U"─└┴┬├┼╟╨╥╙╓╫┌";
constexpr std::u32string_view kDoubleToTheRight = U"═╞╚╩╦╠╬╧╤╘╒╪╔";
constexpr std::u32string_view kBlocks = U"█▀▄";

}  // namespace

char32_t secondColumnOf(char32_t character) {
  if (kSingleToTheRight.find(character) != std::u32string_view::npos) return U'─';
  if (kDoubleToTheRight.find(character) != std::u32string_view::npos) return U'═';
  if (kBlocks.find(character) != std::u32string_view::npos) return character;
  return U' ';
}

}  // namespace zr::frontend::terminal
