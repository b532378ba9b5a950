/*
 * Plays the part of a terminal: it takes the bytes a program writes and keeps the grid of cells,
 * cursor and colours they would leave on the screen. feed splits the bytes into characters,
 * control bytes and escape sequences, and put, control and escape apply them to the shared state.
 * The model is strict: what it doesn't know, or what would depend on wrapping, is added to errors_
 * and reading goes on. An unfinished character or sequence waits in pending_ for the next feed.
 */
#include "support/terminal_model.h"

#include <array>
#include <string>
#include <utility>

#include "console/cp437.h"

namespace zr::testing {

namespace {

// ANSI order: black, red, green, yellow, blue, magenta, cyan, white, then the bright ones.
constexpr std::array<std::uint32_t, 16> kAnsi = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// From 16 on comes a cube of 6 by 6 by 6 colours, then from 232 a ramp of greys from 8 to 238.
// Index 208 is cube 192, with steps 5, 2 and 0, so levels 255, 135 and 0: 0xFF8700.
std::uint32_t xterm256(int index) {
  if (index < 16) return kAnsi[static_cast<std::size_t>(index)];
  if (index >= 232) {
    const auto level = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return level << 16 | level << 8 | level;
  }
  const auto level = [](int k) { return static_cast<std::uint32_t>(k == 0 ? 0 : 55 + 40 * k); };
  const int cube = index - 16;
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

}  // namespace

TerminalModel::TerminalModel(int columns, int rows, Flavour flavour)
    : columns_(columns),
      rows_(rows),
      flavour_(flavour),
      cells_(static_cast<std::size_t>(columns * rows)) {}

// Bold is applied here, when a cell is written, so the order of bold and colour doesn't matter:
// index 1 with bold gives entry 9, 0xFF5555. A negative index means the colour is fixed and bold
// leaves it alone.
std::uint32_t TerminalModel::foreground() const {
  if (foregroundIndex_ < 0) return foreground_;
  return kAnsi[static_cast<std::size_t>(foregroundIndex_ + (bold_ ? 8 : 0))];
}

std::string TerminalModel::rowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) appendUtf8(text, at(row, column).character);
  return text;
}

void TerminalModel::error(const std::string& what) {
  errors_ += what;
  errors_ += '\n';
}

void TerminalModel::feed(std::string_view piece) {
  // What came cut short before goes first: bytes arrive in reads of any size.
  const std::string joined = std::exchange(pending_, {}) + std::string(piece);
  const std::string_view bytes = joined;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      if (!escape(bytes, i)) {
        // escape has left i on the ESC, so the whole sequence is read again once more bytes come.
        pending_ = bytes.substr(i);
        return;
      }
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      control(byte);
      ++i;
      continue;
    }
    // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte gets 0.
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    if (length > 0 && i + static_cast<std::size_t>(length) > bytes.size()) {
      pending_ = bytes.substr(i);
      return;
    }
    if (length == 0) {
      error("malformed UTF-8 at byte " + std::to_string(i));
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. For E2 94 80 it is 0x0F, leaving 2, and two steps of
    // six bits make U+2500.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) error("malformed UTF-8 at byte " + std::to_string(i));
      c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    put(c);
  }
}

// Expects i on the ESC. Returns false, with i back there, when the sequence is incomplete; true
// means i has moved on, even if an error was noted.
bool TerminalModel::escape(std::string_view bytes, std::size_t& i) {
  const std::size_t start = i;
  if (i + 1 >= bytes.size()) return false;
  if (bytes[i + 1] != '[') {
    error("unknown escape at byte " + std::to_string(start));
    i += 1;
    return true;
  }
  i += 2;
  const bool privateMode = i < bytes.size() && bytes[i] == '?';
  if (privateMode) ++i;
  std::vector<int> parameters;
  // -1 marks an omitted parameter, so ";5H" gives -1 and 5, and the cursor goes to row 1, column
  // 5. A written 0 stays 0 and is refused there.
  int value = -1;
  while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
    if (bytes[i] == ';') {
      parameters.push_back(value);
      value = -1;
    } else {
      value = (value < 0 ? 0 : value * 10) + (bytes[i] - '0');
    }
    ++i;
  }
  parameters.push_back(value);
  if (i >= bytes.size()) {
    i = start;
    return false;
  }
  const char final = bytes[i++];
  const auto parameter = [&](std::size_t k, int otherwise) {
    return k < parameters.size() && parameters[k] >= 0 ? parameters[k] : otherwise;
  };
  const std::string sequence(bytes.substr(start + 1, i - start - 1));
  if (privateMode) {
    if (parameters.size() == 1 && parameter(0, 0) == 25 && (final == 'h' || final == 'l')) {
      cursorVisible_ = final == 'h';
    } else if (parameters.size() == 1 && parameter(0, 0) == 1049 &&
               (final == 'h' || final == 'l')) {
      switchScreen(final == 'h');
    } else if (parameters.size() == 1 && parameter(0, 0) == 2004 &&
               (final == 'h' || final == 'l')) {
      bracketedPaste_ = final == 'h';
    } else {
      error("unknown private mode " + sequence);
    }
    return true;
  }
  switch (final) {
    case 'H': {
      const int row = parameter(0, 1), column = parameter(1, 1);
      if (parameters.size() > 2 || row > rows_ || column > columns_ || row < 1 || column < 1) {
        error("cursor position off the screen: " + sequence);
        return true;
      }
      row_ = row - 1;
      column_ = column - 1;
      atEdge_ = false;
      return true;
    }
    case 'C': {
      const int steps = parameter(0, 1);
      // The move must end on the screen: of 80 columns, from column_ 75, 4 steps reach the last
      // and 5 are an error.
      if (parameters.size() > 1 || column_ + steps >= columns_ || atEdge_) {
        error("cursor forward past the edge: " + sequence);
        return true;
      }
      column_ += steps;
      return true;
    }
    case 'J':
      if (parameters.size() != 1 || parameter(0, 0) != 2) {
        error("only the whole screen is cleared: " + sequence);
        return true;
      }
      // Cleared cells take the current background, and the cursor stays where it is.
      for (Cell& cell : cells_) cell = Cell{U' ', kDefaultColour, background_};
      return true;
    case 'm':
      sgr(parameters);
      return true;
    default:
      error("unknown sequence " + sequence);
      return true;
  }
}

void TerminalModel::sgr(const std::vector<int>& parameters) {
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    // An omitted parameter counts as 0, so a bare "m" resets everything.
    const int p = parameters[k] < 0 ? 0 : parameters[k];
    const auto at = [&](std::size_t n) {
      return n < parameters.size() && parameters[n] >= 0 ? parameters[n] : -1;
    };
    const bool onLinuxConsole = flavour_ == Flavour::linuxConsole;
    if (p == 0) {
      foreground_ = background_ = kDefaultColour;
      foregroundIndex_ = -1;
      bold_ = false;
    } else if (p == 1 || p == 22) {
      bold_ = p == 1;
    } else if (p >= 30 && p <= 37) {
      foreground_ = kAnsi[static_cast<std::size_t>(p - 30)];
      foregroundIndex_ = onLinuxConsole ? p - 30 : -1;
    } else if (p >= 90 && p <= 97) {
      foreground_ = kAnsi[static_cast<std::size_t>(p - 90 + 8)];
      foregroundIndex_ = onLinuxConsole ? p - 90 : -1;
      // On the Linux console a bright foreground is a plain colour plus bold, and the bold
      // outlasts it: 91 then 32 gives bright green until a 0 or 22.
      bold_ = bold_ || onLinuxConsole;
    } else if (p >= 40 && p <= 47) {
      background_ = kAnsi[static_cast<std::size_t>(p - 40)];
    } else if (p >= 100 && p <= 107) {
      // The Linux console flavour shows bright backgrounds as plain ones: 101 gives 0xAA0000 there
      // and 0xFF5555 otherwise.
      background_ = kAnsi[static_cast<std::size_t>(p - 100 + (onLinuxConsole ? 0 : 8))];
    } else if (p == 39) {
      foreground_ = kDefaultColour;
      foregroundIndex_ = -1;
    } else if (p == 49) {
      background_ = kDefaultColour;
    } else if ((p == 38 || p == 48) && at(k + 1) == 5 && at(k + 2) >= 0 && at(k + 2) <= 255) {
      (p == 38 ? foreground_ : background_) = xterm256(at(k + 2));
      if (p == 38) foregroundIndex_ = -1;
      // Steps over the 5 and the index, which would otherwise be read as attributes of their own.
      k += 2;
    } else if ((p == 38 || p == 48) && at(k + 1) == 2 && at(k + 2) >= 0 && at(k + 2) <= 255 &&
               at(k + 3) >= 0 && at(k + 3) <= 255 && at(k + 4) >= 0 && at(k + 4) <= 255) {
      (p == 38 ? foreground_ : background_) =
          static_cast<std::uint32_t>(at(k + 2) << 16 | at(k + 3) << 8 | at(k + 4));
      k += 4;
    } else {
      error("unknown SGR parameter " + std::to_string(p));
      return;
    }
  }
}

void TerminalModel::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(columns * rows), Cell{});
  // The saved screen matters only while the alternate one is shown, as switchScreen fills it anew
  // on entry. It must match cells_ in size for the way back.
  if (alternate_) normalCells_.assign(cells_.size(), Cell{});
  row_ = column_ = normalRow_ = normalColumn_ = 0;
  atEdge_ = false;
}

// Only carriage return and line feed are accepted, and only on the normal screen with lineEnds_
// set.
void TerminalModel::control(unsigned char byte) {
  if (alternate_ || !lineEnds_ || (byte != '\r' && byte != '\n')) {
    error("control character " + std::to_string(byte));
    return;
  }
  atEdge_ = false;
  if (byte == '\r') {
    column_ = 0;
  } else if (row_ + 1 < rows_) {
    ++row_;
  } else {
    // On the last row a line feed scrolls: the top row goes, a blank one is added below, and row_
    // stays.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(columns_ * rows_), Cell{});
  }
}

void TerminalModel::switchScreen(bool alternate) {
  // Without this, a second switch to the alternate screen would overwrite the saved normal one.
  if (alternate == alternate_) return;
  if (alternate) {
    normalCells_ = cells_;
    normalRow_ = row_;
    normalColumn_ = column_;
    cells_.assign(cells_.size(), Cell{});
  } else {
    cells_ = normalCells_;
    row_ = normalRow_;
    column_ = normalColumn_;
  }
  alternate_ = alternate;
  atEdge_ = false;
}

// Filling the last column is allowed and sets atEdge_. Another character is then dropped with an
// error until the cursor is placed, a line end comes, or the screen is switched or resized.
void TerminalModel::put(char32_t character) {
  if (atEdge_) {
    error("character written at the right edge: relies on wrapping");
    return;
  }
  cells_[static_cast<std::size_t>(row_ * columns_ + column_)] =
      Cell{character, foreground(), background_};
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    atEdge_ = true;
  }
}

}  // namespace zr::testing
