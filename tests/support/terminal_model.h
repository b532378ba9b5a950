#pragma once
// A model of a terminal that knows just the sequences the terminal display sends, for replaying
// its bytes in tests: CUP (ESC [ row ; column H), CUF (ESC [ n C), ED 2 (ESC [ 2 J), SGR with 0,
// 30-37, 90-97, 40-47, 100-107, 39, 49, 38;5;n, 48;5;n, 38;2;r;g;b and 48;2;r;g;b, DECTCEM
// (ESC [ ? 25 h / l), the alternate screen (ESC [ ? 1049 h / l: the normal screen and its cursor
// kept meanwhile), bracketed paste (ESC [ ? 2004 h / l), and characters in UTF-8. Anything else, a
// cursor position off the screen, malformed UTF-8, a control character, or a character written
// while the cursor waits at the right edge (the writer must never rely on a terminal's wrapping) is
// recorded as an error. A model of the terminal a whole program runs on accepts carriage return and
// line feed on the normal screen, where the program's messages go once it gave the terminal back (a
// line feed on the last row scrolls).
//
// Colours are kept as RGB: the 16 ANSI colours as a CGA monitor shows them (red before blue, as
// ANSI counts), the 256 as xterm defines its cube and grey ramp. The Linux console's flavour of the
// 16 is modelled too: 90-97 set bold as well, bold makes 30-37 bright until 22 (or 0) clears it,
// and 100-107 give the normal backgrounds of 40-47.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::testing {

class TerminalModel {
 public:
  // The colour of a cell the program never coloured (after ESC [ 0 m): not any RGB colour.
  static constexpr std::uint32_t kDefaultColour = 0xFF000000;

  struct Cell {
    char32_t character = U' ';
    std::uint32_t foreground = kDefaultColour;
    std::uint32_t background = kDefaultColour;
  };

  enum class Flavour { xterm, linuxConsole };

  TerminalModel(int columns, int rows, Flavour flavour = Flavour::xterm);

  void feed(std::string_view bytes);
  // From now on the normal screen takes carriage returns and line feeds.
  void acceptLineEndsOnNormalScreen() { lineEnds_ = true; }
  // The terminal changes size: the screen is blank, the cursor home.
  void resize(int columns, int rows);

  const Cell& at(int row, int column) const {  // 0-based
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool bracketedPaste() const { return bracketedPaste_; }
  bool onAlternateScreen() const { return alternate_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  std::string rowText(int row) const;  // UTF-8

  // Every error seen so far, one line each; empty when all the bytes were understood. A sequence
  // or character cut short waits for the next feed, and is an error while it waits.
  std::string errors() const {
    return pending_.empty() ? errors_ : errors_ + "bytes cut short at the end\n";
  }

 private:
  // False when the sequence is cut short by the end of the bytes (i then stays at its start).
  bool escape(std::string_view bytes, std::size_t& i);
  void sgr(const std::vector<int>& parameters);
  void put(char32_t character);
  void control(unsigned char byte);
  void switchScreen(bool alternate);
  void error(const std::string& what);

  std::uint32_t foreground() const;

  int columns_, rows_;
  Flavour flavour_;
  std::vector<Cell> cells_;
  bool alternate_ = false;
  bool lineEnds_ = false;
  std::vector<Cell> normalCells_;  // the normal screen while the alternate one is shown
  int normalRow_ = 0, normalColumn_ = 0;
  int row_ = 0, column_ = 0;
  bool atEdge_ = false;  // the last character went into the last column
  bool cursorVisible_ = true;
  bool bracketedPaste_ = false;
  std::uint32_t foreground_ = kDefaultColour, background_ = kDefaultColour;
  int foregroundIndex_ = -1;  // 0-7 when set by 30-37 or 90-97 on the Linux console
  bool bold_ = false;
  std::string errors_;
  std::string pending_;  // the start of a sequence or character the last feed cut short
};

}  // namespace zr::testing
