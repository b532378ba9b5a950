/*
 * Checks the mapping from sub-cell bit patterns to block characters in two ways. A table pins
 * chosen patterns to exact characters, fixing the bit order, and a sweep over all the patterns of
 * three cell kinds then checks that no two share a character and that complementing a character
 * agrees with inverting its bits.
 */
#include "frontend/terminal/mosaic_characters.h"

#include <gtest/gtest.h>

#include <set>

namespace zr::frontend::terminal {
namespace {

TEST(MosaicCharacters, PatternsByTheirUnicodeNames) {
  struct Case {
    CellKind kind;
    // Bit 0 is the top left sub-cell, and bits run left to right, then down: quadrants 0b0110 sets
    // top right and bottom left, giving ▞.
    unsigned pattern;
    char32_t character;
  };
  // Sextant code points skip patterns that already have a character: 0b010100 (20) is U+1FB13 and
  // 0b010110 (22) is U+1FB14, because 21 is ▌.
  const Case cases[] = {
      {CellKind::halfBlocks, 0b00, U' '},
      {CellKind::halfBlocks, 0b01, U'▀'},
      {CellKind::halfBlocks, 0b10, U'▄'},
      {CellKind::halfBlocks, 0b11, U'█'},
      {CellKind::quadrants, 0b0001, U'▘'},
      {CellKind::quadrants, 0b0010, U'▝'},
      {CellKind::quadrants, 0b0100, U'▖'},
      {CellKind::quadrants, 0b1000, U'▗'},
      {CellKind::quadrants, 0b0011, U'▀'},
      {CellKind::quadrants, 0b0101, U'▌'},
      {CellKind::quadrants, 0b0110, U'▞'},
      {CellKind::quadrants, 0b1001, U'▚'},
      {CellKind::quadrants, 0b0111, U'▛'},
      {CellKind::quadrants, 0b1011, U'▜'},
      {CellKind::quadrants, 0b1101, U'▙'},
      {CellKind::quadrants, 0b1110, U'▟'},
      {CellKind::quadrants, 0b1111, U'█'},
      {CellKind::sextants, 0b000000, U' '},
      {CellKind::sextants, 0b000001, U'\U0001FB00'},  // sextant-1
      {CellKind::sextants, 0b000010, U'\U0001FB01'},  // sextant-2
      {CellKind::sextants, 0b010100, U'\U0001FB13'},  // sextant-35
      {CellKind::sextants, 0b010101, U'▌'},
      {CellKind::sextants, 0b010110, U'\U0001FB14'},  // sextant-235
      {CellKind::sextants, 0b101000, U'\U0001FB26'},  // sextant-46
      {CellKind::sextants, 0b101010, U'▐'},
      {CellKind::sextants, 0b101011, U'\U0001FB28'},  // sextant-1246
      {CellKind::sextants, 0b110000, U'\U0001FB2D'},  // sextant-56
      {CellKind::sextants, 0b111110, U'\U0001FB3B'},  // sextant-23456
      {CellKind::sextants, 0b111111, U'█'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mosaicCharacter(c.kind, c.pattern), c.character)
        << cellKindName(c.kind) << " pattern " << c.pattern;
  }
}

// Every pattern its own character, and the complement of each the character of the complementary
// pattern.
TEST(MosaicCharacters, EveryPatternDistinctAndItsComplementFound) {
  for (const CellKind kind : {CellKind::halfBlocks, CellKind::quadrants, CellKind::sextants}) {
    const SubCells sub = subCellsOf(kind);
    // Fresh for each kind, since kinds share characters: ▀ is 0b01 in half blocks and 0b0011 in
    // quadrants.
    std::set<char32_t> seen;
    for (unsigned pattern = 0; pattern <= sub.full(); ++pattern) {
      const char32_t character = mosaicCharacter(kind, pattern);
      EXPECT_TRUE(seen.insert(character).second) << cellKindName(kind) << " " << pattern;
      // The mask drops the high bits that ~ sets: for quadrants, 0b0110 gives 0b1001, so ▞ must
      // yield ▚.
      EXPECT_EQ(complementOf(character), mosaicCharacter(kind, sub.full() & ~pattern))
          << cellKindName(kind) << " " << pattern;
    }
    EXPECT_EQ(seen.size(), sub.full() + 1);
  }
  EXPECT_FALSE(complementOf(U'A'));
  // A shade is a block element too, but no pattern produces it.
  EXPECT_FALSE(complementOf(U'░'));
  EXPECT_FALSE(complementOf(U'\U0001FB3C'));  // past the sextants
}

}  // namespace
}  // namespace zr::frontend::terminal
