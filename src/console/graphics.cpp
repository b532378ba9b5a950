// Graphics screen: the 320x200 four-colour pixel buffer, plot and lines, text drawn as 8x8 glyphs,
// and the drawing-string language of pen moves.
#include "console/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/graphics_line.h"

namespace zr {

namespace {

constexpr int kCell = 8;
constexpr int kCentreX = kPixelWidth / 2;
constexpr int kCentreY = kPixelHeight / 2;
constexpr int kDefaultPalette = 1;  // the adapter's own choice until setColor picks one
constexpr int kDefaultDrawingColour = 3;

int floorMod(std::int64_t value, int modulus) {
  const auto r = static_cast<int>(value % modulus);
  return r < 0 ? r + modulus : r;
}

// The current point is kept as an int; anything further out than that saturates.
int saturate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

int coordinate(Number value) {
  return saturate(toWhole(value));
}

bool onScreen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight;
}

void setPixel(ScreenState& screen, std::int64_t x, std::int64_t y, int colour) {
  if (onScreen(x, y))
    screen.pixel(static_cast<int>(x), static_cast<int>(y)) = static_cast<std::uint8_t>(colour);
}

void drawLinePixels(ScreenState& screen, int x0, int y0, int x1, int y1, int colour) {
  const auto ink = static_cast<std::uint8_t>(colour);
  forEachLinePixel(x0, y0, x1, y1, [&](int x, int y) { screen.pixel(x, y) = ink; });
}

// Border fill: every pixel 4-connected to (x, y) through pixels not of the border colour takes the
// fill colour.
void fillArea(ScreenState& screen, int x, int y, int fill, int border) {
  if (!onScreen(x, y) || screen.pixel(x, y) == border) return;
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(kPixelWidth * kPixelHeight), 0);
  auto open = [&](int px, int py) {
    return screen.pixel(px, py) != border &&
           seen[static_cast<std::size_t>(py * kPixelWidth + px)] == 0;
  };
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    auto [sx, sy] = pending.back();
    pending.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    int right = sx;
    while (right < kPixelWidth - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      seen[static_cast<std::size_t>(sy * kPixelWidth + px)] = 1;
      screen.pixel(px, sy) = static_cast<std::uint8_t>(fill);
    }
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kPixelHeight) continue;
      for (int px = left; px <= right; ++px) {
        // One seed per run of open pixels in the neighbouring row.
        if (open(px, ny) && (px == left || !open(px - 1, ny))) pending.emplace_back(px, ny);
      }
    }
  }
}

// ---- Drawing strings ----

// Traces kept, and the longest kept: the race's figures are four strings of a few dozen pixels.
constexpr std::size_t kTraceSlots = 8;
constexpr std::size_t kTraceTextCap = 256;
constexpr std::size_t kTracePixelCap = 4096;
// A trace is replayed from start points this close to the screen, where no point it moves through
// comes near the limits of an int.
constexpr int kReplayReach = 1 << 24;

// Counts beyond this are all the same: no point of the screen is that far from any current point.
constexpr std::int64_t kNumberCap = 1'000'000'000'000;

struct ParsedNumber {
  std::int64_t value = 0;  // saturated at kNumberCap, signed
  int mod4 = 0;            // the exact value modulo 4 (for colours)
};

class DrawingString {
 public:
  // With a trace, the pixels set are written into it as long as the run can be replayed from any
  // other start point: until a point off the screen, a fill or an absolute move.
  DrawingString(ScreenState& screen, GraphicsState& pen, std::string_view text, DrawingTrace* trace)
      : screen_(screen),
        pen_(pen),
        text_(text),
        trace_(trace),
        startX_(pen.pointX),
        startY_(pen.pointY) {}

  // The trace given holds the whole run.
  bool traced() const { return trace_ != nullptr; }

  // Which parts of the pen the run read before it set them, and which it set.
  struct PenUse {
    bool colourRead = false, scaleRead = false, angleRead = false;
    bool colourSet = false, scaleSet = false, angleSet = false;
  };
  const PenUse& penUse() const { return use_; }

  void run() {
    while (true) {
      skipSeparators();
      if (at_ >= text_.size()) return;
      command(upper(text_[at_++]));
    }
  }

 private:
  [[noreturn]] static void fail() { usageError("draw"); }

  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }

  void skipSeparators() {
    while (!atEnd() &&
           (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == ',' || peek() == ';')) {
      ++at_;
    }
  }
  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n')) ++at_;
  }

  // A run of decimal digits, with a sign in front where one is allowed; nullopt if there is none.
  std::optional<ParsedNumber> number(bool signAllowed) {
    skipBlanks();
    const std::size_t start = at_;
    bool negative = false;
    if (signAllowed && (peek() == '+' || peek() == '-')) negative = text_[at_++] == '-';
    if (!isDigit(peek())) {
      at_ = start;
      return std::nullopt;
    }
    ParsedNumber n;
    while (isDigit(peek())) {
      const int digit = text_[at_++] - '0';
      n.value = std::min(kNumberCap, n.value * 10 + digit);
      n.mod4 = (n.mod4 * 10 + digit) % 4;
    }
    if (negative) {
      n.value = -n.value;
      n.mod4 = (4 - n.mod4) % 4;
    }
    return n;
  }
  ParsedNumber requiredNumber(bool signAllowed) {
    const std::optional<ParsedNumber> n = number(signAllowed);
    if (!n) fail();
    return *n;
  }
  void requireComma() {
    skipBlanks();
    if (peek() != ',') fail();
    ++at_;
  }

  void command(char letter) {
    switch (letter) {
      case 'U':
        return step(0, -1);
      case 'D':
        return step(0, 1);
      case 'L':
        return step(-1, 0);
      case 'R':
        return step(1, 0);
      case 'E':
        return step(1, -1);
      case 'F':
        return step(1, 1);
      case 'G':
        return step(-1, 1);
      case 'H':
        return step(-1, -1);
      case 'M':
        return moveCommand();
      case 'B':
        noDraw_ = true;
        return;
      case 'N':
        keepPoint_ = true;
        return;
      case 'C':
        pen_.penColour = requiredNumber(false).mod4;
        use_.colourSet = true;
        break;
      case 'S': {
        const std::int64_t scale = requiredNumber(false).value;
        if (scale < 1 || scale > 255) fail();
        pen_.scale = static_cast<int>(scale);
        use_.scaleSet = true;
        break;
      }
      case 'A': {
        const std::int64_t quarter = requiredNumber(false).value;
        if (quarter > 3) fail();
        pen_.angle = static_cast<int>(quarter) * 90;
        use_.angleSet = true;
        break;
      }
      case 'T': {
        if (upper(peek()) != 'A') fail();
        ++at_;
        const std::int64_t degrees = requiredNumber(true).value;
        if (degrees < -360 || degrees > 360) fail();
        pen_.angle = floorMod(degrees, 360);
        use_.angleSet = true;
        break;
      }
      case 'P': {
        const int fill = requiredNumber(false).mod4;
        requireComma();
        const int border = requiredNumber(false).mod4;
        trace_ = nullptr;  // what it sets depends on what is on the screen
        fillArea(screen_, pen_.pointX, pen_.pointY, fill, border);
        break;
      }
      default:  // X (a string by reference, which cannot be passed here) and anything unknown
        fail();
    }
    clearPrefixes();
  }

  void clearPrefixes() { noDraw_ = keepPoint_ = false; }

  // U D L R E F G H: `count` units (1 when omitted) in the direction (ux, uy).
  void step(int ux, int uy) {
    const std::optional<ParsedNumber> n = number(false);
    const std::int64_t count = n ? n->value : 1;
    moveBy(ux * count, uy * count);
  }

  void moveCommand() {
    skipBlanks();
    const bool relative = peek() == '+' || peek() == '-';
    const std::int64_t x = requiredNumber(true).value;
    requireComma();
    const std::int64_t y = requiredNumber(true).value;
    if (relative) {
      moveBy(x, y);
    } else {
      trace_ = nullptr;  // a fixed point of the screen, the same from every start point
      moveTo(saturate(x), saturate(y));
    }
  }

  // A relative move in units: scaled (fractions dropped toward zero), then rotated.
  void moveBy(std::int64_t unitsX, std::int64_t unitsY) {
    use_.scaleRead = use_.scaleRead || !use_.scaleSet;
    use_.angleRead = use_.angleRead || !use_.angleSet;
    const std::int64_t dx = unitsX * pen_.scale / 4;
    const std::int64_t dy = unitsY * pen_.scale / 4;
    std::int64_t rx = dx;
    std::int64_t ry = dy;
    // Rotation turns the picture counter-clockwise on the screen (y grows downwards).
    switch (pen_.angle) {
      case 0:
        break;
      case 90:
        rx = dy;
        ry = -dx;
        break;
      case 180:
        rx = -dx;
        ry = -dy;
        break;
      case 270:
        rx = -dy;
        ry = dx;
        break;
      default: {
        const double radians = pen_.angle * std::acos(-1.0) / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        rx = toWhole(static_cast<double>(dx) * c + static_cast<double>(dy) * s);
        ry = toWhole(-static_cast<double>(dx) * s + static_cast<double>(dy) * c);
      }
    }
    moveTo(saturate(saturatedAdd(pen_.pointX, rx)), saturate(saturatedAdd(pen_.pointY, ry)));
  }

  void moveTo(int x, int y) {
    if (trace_ != nullptr && !onScreen(x, y)) trace_ = nullptr;
    if (!noDraw_) line(x, y);
    if (!keepPoint_) {
      pen_.pointX = x;
      pen_.pointY = y;
    }
    clearPrefixes();
  }

  // From the current point to (x, y) in the pen colour.
  void line(int x, int y) {
    use_.colourRead = use_.colourRead || !use_.colourSet;
    if (trace_ == nullptr) {
      drawLinePixels(screen_, pen_.pointX, pen_.pointY, x, y, pen_.penColour);
      return;
    }
    // Both ends are on the screen (the current point is the start point or was checked as the
    // end of a move), so every pixel of the line is set.
    if (trace_->pixels.size() > kTracePixelCap) {
      trace_ = nullptr;
      return line(x, y);
    }
    const auto ink = static_cast<std::uint8_t>(pen_.penColour);
    forEachLinePixel(pen_.pointX, pen_.pointY, x, y, [&](int px, int py) {
      screen_.pixel(px, py) = ink;
      const int dx = px - startX_;
      const int dy = py - startY_;
      trace_->pixels.push_back({static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy),
                                dy * kPixelWidth + dx, ink});
    });
  }

  ScreenState& screen_;
  GraphicsState& pen_;
  std::string_view text_;
  DrawingTrace* trace_;
  int startX_, startY_;
  PenUse use_;
  std::size_t at_ = 0;
  bool noDraw_ = false;     // B: the next move does not draw
  bool keepPoint_ = false;  // N: the next move leaves the current point where it was
};

const DrawingTrace* findTrace(const GraphicsState& pen, std::string_view text) {
  for (const DrawingTrace& trace : pen.traces) {
    const auto fits = [](const std::optional<int>& wanted, int value) {
      return !wanted || *wanted == value;
    };
    if (fits(trace.penColour, pen.penColour) && fits(trace.scale, pen.scale) &&
        fits(trace.angle, pen.angle) && trace.text == text) {
      return &trace;
    }
  }
  return nullptr;
}

// A run traced from a start point on the screen sets the pixels of the same lines from any other,
// moved by the same offset; of those, the ones on the screen, as a clipped line keeps the pixels of
// the whole line that fall on the screen.
void replay(ScreenState& screen, GraphicsState& pen, const DrawingTrace& trace) {
  const int x = pen.pointX;
  const int y = pen.pointY;
  if (x + trace.left >= 0 && x + trace.right < kPixelWidth && y + trace.top >= 0 &&
      y + trace.bottom < kPixelHeight) {
    const std::ptrdiff_t origin = std::ptrdiff_t{y} * kPixelWidth + x;
    for (const DrawingTrace::Pixel& p : trace.pixels) {
      screen.pixels[static_cast<std::size_t>(origin + p.offset)] = p.colour;
    }
  } else {
    for (const DrawingTrace::Pixel& p : trace.pixels) {
      setPixel(screen, x + p.dx, y + p.dy, p.colour);
    }
  }
  pen.pointX = x + trace.moveX;
  pen.pointY = y + trace.moveY;
  pen.penColour = trace.endPenColour.value_or(pen.penColour);
  pen.scale = trace.endScale.value_or(pen.scale);
  pen.angle = trace.endAngle.value_or(pen.angle);
}

void runDrawingString(ScreenState& screen, GraphicsState& pen, std::string_view text) {
  const bool nearTheScreen =
      std::abs(pen.pointX) <= kReplayReach && std::abs(pen.pointY) <= kReplayReach;
  if (nearTheScreen) {
    if (const DrawingTrace* trace = findTrace(pen, text)) return replay(screen, pen, *trace);
  }
  DrawingTrace trace;
  const bool traceable = onScreen(pen.pointX, pen.pointY) && text.size() <= kTraceTextCap;
  const int colourBefore = pen.penColour, scaleBefore = pen.scale, angleBefore = pen.angle;
  const int startX = pen.pointX;
  const int startY = pen.pointY;
  DrawingString run(screen, pen, text, traceable ? &trace : nullptr);
  run.run();
  if (!run.traced()) return;
  trace.text = text;
  const DrawingString::PenUse& use = run.penUse();
  const auto part = [](bool used, int value) { return used ? std::optional(value) : std::nullopt; };
  trace.penColour = part(use.colourRead, colourBefore);
  trace.scale = part(use.scaleRead, scaleBefore);
  trace.angle = part(use.angleRead, angleBefore);
  trace.endPenColour = part(use.colourSet, pen.penColour);
  trace.endScale = part(use.scaleSet, pen.scale);
  trace.endAngle = part(use.angleSet, pen.angle);
  trace.moveX = pen.pointX - startX;
  trace.moveY = pen.pointY - startY;
  for (const DrawingTrace::Pixel& p : trace.pixels) {
    trace.left = std::min<int>(trace.left, p.dx);
    trace.right = std::max<int>(trace.right, p.dx);
    trace.top = std::min<int>(trace.top, p.dy);
    trace.bottom = std::max<int>(trace.bottom, p.dy);
  }
  if (pen.traces.size() < kTraceSlots) {
    pen.traces.push_back(std::move(trace));
  } else {
    pen.traces[pen.nextTrace] = std::move(trace);
    pen.nextTrace = (pen.nextTrace + 1) % kTraceSlots;
  }
}

}  // namespace

// ---- Print model hooks ----

void drawGlyph(ConsoleScreen& screen, int row, int column, std::uint8_t character) {
  if (row < 1 || row > kRows || column < 1 || column * kCell > kPixelWidth) return;
  const int left = kCell * (column - 1);
  const int top = kCell * (row - 1);
  const auto ink = static_cast<std::uint8_t>(screen.graphicsTextColour);
  for (int r = 0; r < kCell; ++r) {
    const std::uint8_t bits = kGlyphRows[character][r];
    std::uint8_t* const line = &screen.pixel(left, top + r);
    for (int c = 0; c < kCell; ++c) line[c] = ((bits >> (7 - c)) & 1) != 0 ? ink : 0;
  }
  screen.cell(row, column) = Cell{character, 7};
  screen.pixelsBlank = false;
}

void scrollGraphicsText(ConsoleScreen& screen) {
  // Text rows 2-24 (pixel rows 8-191) move up one row; row 24 is cleared; row 25 stays.
  auto* const pixels = screen.pixels.data();
  constexpr std::ptrdiff_t kRowBytes = kCell * kPixelWidth;
  std::copy(pixels + kRowBytes, pixels + 24 * kRowBytes, pixels);
  std::fill(pixels + 23 * kRowBytes, pixels + 24 * kRowBytes, std::uint8_t{0});
  std::copy(screen.cells.begin() + 1, screen.cells.begin() + 24, screen.cells.begin());
  screen.cells[23].fill(Cell{});
}

void clearGraphics(ConsoleScreen& screen, GraphicsState& pen) {
  screen.clearPixels();
  for (auto& row : screen.cells) row.fill(Cell{});
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
  screen.wrapPending = false;
  pen.pointX = kCentreX;
  pen.pointY = kCentreY;
}

void setGraphicsColor(ConsoleScreen& screen, GraphicsState& pen, OptNumber background,
                      OptNumber palette, OptNumber textColour) {
  if (background) screen.background = floorMod(toWhole(*background), 16);
  if (palette) {
    screen.palette = static_cast<int>(toWhole(*palette) & 1);
    pen.defaultColour = kDefaultDrawingColour;
  }
  if (textColour) screen.graphicsTextColour = floorMod(toWhole(*textColour), 4);
}

// ---- Console operations ----

void Console::setGraphicsMode() {
  runPendingTrap();
  screen_.mode = ScreenMode::graphics;
  screen_.modeSet = true;
  screen_.width = 40;
  for (auto& row : screen_.cells) row.fill(Cell{' ', 7});
  screen_.attribute = 7;
  screen_.border = 0;
  screen_.cursorVisible = false;
  screen_.background = 0;
  screen_.palette = kDefaultPalette;
  screen_.graphicsTextColour = 3;
  clearGraphics(screen_, graphics_);
  graphics_.defaultColour = kDefaultDrawingColour;
  graphics_.penColour = kDefaultDrawingColour;
  graphics_.angle = 0;  // the scale stays
  screenChanged();
}

void Console::plot(Number x, Number y, OptNumber colour) {
  runPendingTrap();
  if (screen_.mode != ScreenMode::graphics) usageError("plot");
  const int px = coordinate(x);
  const int py = coordinate(y);
  screen_.pixelsBlank = false;
  setPixel(screen_, px, py, colour ? floorMod(toWhole(*colour), 4) : graphics_.defaultColour);
  graphics_.pointX = px;
  graphics_.pointY = py;
  screenChanged();
}

void Console::drawLine(Number x1, Number y1, Number x2, Number y2, OptNumber colour) {
  runPendingTrap();
  if (screen_.mode != ScreenMode::graphics) usageError("drawLine");
  const int toX = coordinate(x2);
  const int toY = coordinate(y2);
  screen_.pixelsBlank = false;
  drawLinePixels(screen_, coordinate(x1), coordinate(y1), toX, toY,
                 colour ? floorMod(toWhole(*colour), 4) : graphics_.defaultColour);
  graphics_.pointX = toX;
  graphics_.pointY = toY;
  screenChanged();
}

void Console::draw(std::string_view commands) {
  runPendingTrap();
  if (screen_.mode != ScreenMode::graphics) usageError("draw");
  screenChanged();
  screen_.pixelsBlank = false;
  runDrawingString(screen_, graphics_, commands);
}

}  // namespace zr
