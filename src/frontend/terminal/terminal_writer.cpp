#include "frontend/terminal/terminal_writer.h"

#include "frontend/terminal/mosaic_characters.h"
#include "frontend/terminal/output_bytes.h"

namespace zr::frontend::terminal {

namespace {

constexpr const char* kResetAndClear = "\x1b[0m\x1b[2J";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr char32_t kFullBlock = U'\u2588';

// The cell as it shows at the phase: a blinking character is a blank in the "off" half.
TerminalCell atPhase(const TerminalCell& cell, bool blinkOn) {
  TerminalCell shown = cell;
  if (cell.blink && !blinkOn) shown.character = U' ';
  shown.blink = false;
  return shown;
}

bool bright(Rgb colour) {
  return ansiColourIndex(colour) >= 8;
}

// A blank, a block, a quadrant or a sextant shows two colours in a pattern and can show them
// either way round, with the complementary character. With only the 8 normal backgrounds, a bright
// colour goes into the foreground wherever the other colour lets it (a bright cell becomes a full
// block on the normal version of its colour, in case the font leaves a seam).
TerminalCell withNormalBackground(const TerminalCell& cell) {
  const std::optional<char32_t> complement = complementOf(cell.character);
  if (!complement) return cell;
  const bool uniform =
      cell.character == U' ' || cell.character == kFullBlock || cell.foreground == cell.background;
  if (uniform) {
    const Rgb colour = cell.character == kFullBlock ? cell.foreground : cell.background;
    if (!bright(colour)) return {U' ', colour, colour, false};
    return {kFullBlock, colour, ansiColourRgb(ansiColourIndex(colour) % 8), false};
  }
  if (!bright(cell.background)) return cell;
  if (!bright(cell.foreground)) return {*complement, cell.background, cell.foreground, false};
  return cell;  // two bright colours: the background shows dimmed
}

// A blank shows only its background.
bool sameLook(const TerminalCell& a, const TerminalCell& b) {
  return a.character == b.character && a.background == b.background &&
         (a.character == U' ' || a.foreground == b.foreground);
}

}  // namespace

void TerminalWriter::moveTo(TerminalPosition target, std::string& out) {
  if (position_ == target) return;
  if (position_ && position_->row == target.row && position_->column < target.column) {
    const int steps = target.column - position_->column;
    out += "\x1b[";
    if (steps > 1) appendDecimal(out, steps);
    out += 'C';
  } else {
    out += "\x1b[";
    if (target.row > 0 || target.column > 0) appendDecimal(out, target.row + 1);
    if (target.column > 0) {
      out += ';';
      appendDecimal(out, target.column + 1);
    }
    out += 'H';
  }
  position_ = target;
}

void TerminalWriter::writeCell(const TerminalCell& cell, std::string& out) {
  std::optional<Rgb> foreground, background;
  const Rgb wantedBackground = shownBackground(cell.background, depth_);
  if (background_ != wantedBackground) background = background_ = wantedBackground;
  if (cell.character != U' ') {
    const Rgb wantedForeground = shownColour(cell.foreground, depth_);
    if (foreground_ != wantedForeground) foreground = foreground_ = wantedForeground;
  }
  appendSgr(out, foreground, background, depth_);
  appendUtf8(out, cell.character);
  // After the last column the terminal's cursor waits at the edge (or wraps, in some terminals):
  // the next cell is placed explicitly.
  if (position_->column + 1 < size_.columns) {
    ++position_->column;
  } else {
    position_.reset();
  }
}

void TerminalWriter::update(const TerminalFrame& frame, bool blinkOn, std::string& out) {
  const bool everything = redrawNext_ || frame.size != size_;
  if (everything) {
    size_ = frame.size;
    shown_.assign(frame.cells.size(), TerminalCell{});
    out += kResetAndClear;
    foreground_.reset();
    background_.reset();
    position_.reset();
    cursorShown_.reset();
    redrawNext_ = false;
  }
  for (int row = 0; row < size_.rows; ++row) {
    for (int column = 0; column < size_.columns; ++column) {
      const auto index = static_cast<std::size_t>(row * size_.columns + column);
      TerminalCell wanted = atPhase(frame.cells[index], blinkOn);
      if (depth_ == ColourDepth::linuxConsole) wanted = withNormalBackground(wanted);
      if (!everything && sameLook(shown_[index], wanted)) continue;
      if (cursorShown_ != false) {
        out += kHideCursor;
        cursorShown_ = false;
      }
      moveTo({row, column}, out);
      writeCell(wanted, out);
      shown_[index] = wanted;
    }
  }
  if (frame.cursor) {
    moveTo(*frame.cursor, out);
    if (cursorShown_ != true) out += kShowCursor;
    cursorShown_ = true;
  } else if (cursorShown_ != false) {
    out += kHideCursor;
    cursorShown_ = false;
  }
}

std::string TerminalWriter::update(const TerminalFrame& frame, bool blinkOn) {
  std::string out;
  update(frame, blinkOn, out);
  return out;
}

}  // namespace zr::frontend::terminal
