#pragma once
// A 40-column text screen gives each character two terminal columns: the character in the first,
// and in the second what keeps lines and blocks whole. A box-drawing character whose horizontal
// stroke runs on to the right (─ ═ ╔ ╚ ┌ └ ├ ╠ ╦ ╩ ╬ ...) continues it with that stroke, so a frame
// is a line and not a dashed row; a character whose stroke ends in it (╗ ╝ ┐ ┘ ┤ ╣) is met by the
// stroke of the one before and stays in the first column, above and below the vertical strokes it
// joins. A block (█ ▀ ▄) fills both columns. Anything else leaves the second column blank.

namespace zr::frontend::terminal {

char32_t secondColumnOf(char32_t character);

}  // namespace zr::frontend::terminal
