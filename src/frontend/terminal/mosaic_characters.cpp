#include "frontend/terminal/mosaic_characters.h"

#include <array>

namespace zr::frontend::terminal {

namespace {

constexpr char32_t kBlank = U' ';
constexpr char32_t kFullBlock = U'\u2588';

// Bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr std::array<char32_t, 16> kQuadrants = {
    kBlank,    U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', kFullBlock};

// Sextant n of Unicode's names is bit n - 1. U+1FB00 onwards holds the patterns in order, leaving
// out those that older blocks already have: none, all, and the left and right halves.
constexpr unsigned kLeftHalf = 0b010101;
constexpr unsigned kRightHalf = 0b101010;
constexpr unsigned kAllSextants = 0b111111;

char32_t sextantCharacter(unsigned pattern) {
  if (pattern == 0) return kBlank;
  if (pattern == kAllSextants) return kFullBlock;
  if (pattern == kLeftHalf) return U'\u258C';
  if (pattern == kRightHalf) return U'\u2590';
  const unsigned skipped = (pattern > kLeftHalf ? 1 : 0) + (pattern > kRightHalf ? 1 : 0);
  return U'\U0001FB00' + pattern - 1 - skipped;
}

std::optional<unsigned> sextantPattern(char32_t character) {
  if (character < U'\U0001FB00' || character > U'\U0001FB3B') return std::nullopt;
  unsigned pattern = character - U'\U0001FB00' + 1;
  if (pattern >= kLeftHalf) ++pattern;
  if (pattern >= kRightHalf) ++pattern;
  return pattern;
}

}  // namespace

SubCells subCellsOf(CellKind kind) {
  switch (kind) {
    case CellKind::halfBlocks:
      return {1, 2};
    case CellKind::quadrants:
      return {2, 2};
    case CellKind::sextants:
      return {2, 3};
  }
  return {};
}

const char* cellKindName(CellKind kind) {
  switch (kind) {
    case CellKind::halfBlocks:
      return "half blocks";
    case CellKind::quadrants:
      return "quadrants";
    case CellKind::sextants:
      return "sextants";
  }
  return "?";
}

char32_t mosaicCharacter(CellKind kind, unsigned pattern) {
  switch (kind) {
    case CellKind::halfBlocks:
      return kQuadrants[(pattern & 1 ? 0b0011 : 0) | (pattern & 2 ? 0b1100 : 0)];
    case CellKind::quadrants:
      return kQuadrants[pattern & 15];
    case CellKind::sextants:
      return sextantCharacter(pattern & kAllSextants);
  }
  return kBlank;
}

std::optional<char32_t> complementOf(char32_t character) {
  // The blank, the blocks and the halves are quadrant patterns too.
  for (unsigned pattern = 0; pattern < kQuadrants.size(); ++pattern) {
    if (kQuadrants[pattern] == character) return kQuadrants[15 - pattern];
  }
  if (const std::optional<unsigned> pattern = sextantPattern(character)) {
    return sextantCharacter(kAllSextants - *pattern);
  }
  return std::nullopt;
}

}  // namespace zr::frontend::terminal
