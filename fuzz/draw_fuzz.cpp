// Drawing strings on the graphics screen of a headless console: a string either runs or stops with
// a usage error, never otherwise; pixels stay colours 0-3 and the text cells and cursor are left
// alone; and, for strings that neither set a colour nor fill, drawing them again from the same
// point and pen state in colour 0 erases exactly what they drew (the way the race erases a horse);
// and strings drawn again from another point (copied from their first run where they can be) set
// the pixels and leave the pen as a console drawing them for the first time from there does.
//
// Input: the start point's x and y bytes (x = 2b - 96 and y = b - 28, so the point may lie off the
// screen), a flag byte (bit 0: the race's setColor(10, 0); bit 1: the start point plotted in colour
// 1, as a horse's is), then drawing strings separated by '|', drawn one after another (the first
// 32 of them).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checked_console.h"
#include "fuzz_checks.h"

namespace {

using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 600;
constexpr std::size_t kMaxStrings = 32;

// The text cells and the cursor, which drawing leaves alone.
struct TextState {
  decltype(zr::ScreenState::cells) cells;
  int row, column;
  bool operator==(const TextState&) const = default;
};

TextState textState(const zr::ConsoleScreen& s) {
  return {s.cells, s.cursorRow, s.cursorColumn};
}

// The checks' own loops over the screen are left out of the coverage the fuzzer steers by: they
// say nothing about the code under test and would cost most of a run.
__attribute__((no_sanitize("coverage"))) bool sameText(const TextState& a, const TextState& b) {
  return a == b;
}

__attribute__((no_sanitize("coverage"))) bool samePixels(const zr::ScreenState& a,
                                                         const zr::ScreenState& b) {
  return a.pixels == b.pixels;
}

// The first pixel that is not colour 0, or the number of pixels when there is none.
__attribute__((no_sanitize("coverage"))) std::size_t firstDrawnPixel(const zr::ScreenState& s) {
  std::size_t i = 0;
  while (i < s.pixels.size() && s.pixels[i] == 0) ++i;
  return i;
}

// Draws the strings in turn; a usage error ends only the string it is in.
void drawAll(zr::Console& console, const std::vector<std::string_view>& strings) {
  for (const std::string_view text : strings) {
    const TextState before = textState(console.screen());
    try {
      console.draw(text);
    } catch (const zr::UsageError& error) {
      check(error.code == 5 && error.location == "draw", "a bad drawing string is draw's error 5");
    }
    zr::fuzz::checkPicture(console.screen());
    check(sameText(textState(console.screen()), before),
          "drawing leaves the text cells and cursor alone",
          [&] { return "\"" + shown(text) + "\""; });
  }
}

// The screen of a console that first draws the strings from (x, y), clears the screen and draws
// them again from (x2, y2), against one that draws them only from (x2, y2); a last "C2R0" shows
// where each left the current point.
void checkDrawnAgain(int x, int y, std::uint8_t flags,
                     const std::vector<std::string_view>& strings) {
  const int x2 = 300 - x;
  const int y2 = 180 - y;
  const auto drawFrom = [&](zr::Console& console, int fromX, int fromY) {
    console.draw("S4TA0C3");
    console.plot(fromX, fromY, (flags & 2) != 0 ? 1 : 0);
    drawAll(console, strings);
    console.draw("C2R0");
  };
  zr::fuzz::CheckedConsole again(1'000'000);
  again.console.setGraphicsMode();
  if ((flags & 1) != 0) again.console.setColor(10, 0);
  drawFrom(again.console, x, y);
  again.console.clearScreen();
  drawFrom(again.console, x2, y2);

  zr::fuzz::CheckedConsole fresh(1'000'000);
  fresh.console.setGraphicsMode();
  if ((flags & 1) != 0) fresh.console.setColor(10, 0);
  drawFrom(fresh.console, x2, y2);
  check(samePixels(again.console.screen(), fresh.console.screen()),
        "strings drawn again set what their first run from that point would", [&] {
          return "from (" + std::to_string(x2) + ", " + std::to_string(y2) + ") after (" +
                 std::to_string(x) + ", " + std::to_string(y) + ")";
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxInput);
  const int x = 2 * bytes.byte() - 96;
  const int y = bytes.byte() - 28;
  const std::uint8_t flags = bytes.byte();
  const std::string_view text = bytes.rest();
  std::vector<std::string_view> strings = zr::fuzz::split(text, '|');
  if (strings.size() > kMaxStrings) strings.resize(kMaxStrings);

  zr::fuzz::CheckedConsole checked(1'000'000);  // drawing never waits
  zr::Console& console = checked.console;
  console.setGraphicsMode();
  if ((flags & 1) != 0) console.setColor(10, 0);
  console.plot(x, y, (flags & 2) != 0 ? 1 : 0);
  drawAll(console, strings);
  checkDrawnAgain(x, y, flags, strings);

  if (text.find_first_of("CcPp") != std::string_view::npos) return 0;
  // The pen as it was at the start (scale 4, no turn), in colour 0.
  console.draw("S4TA0C0");
  console.plot(x, y, 0);
  drawAll(console, strings);
  const std::size_t drawn = firstDrawnPixel(console.screen());
  check(drawn == zr::kPixelWidth * zr::kPixelHeight,
        "the same strings in colour 0 erase what they drew", [&] {
          return "pixel (" + std::to_string(drawn % zr::kPixelWidth) + ", " +
                 std::to_string(drawn / zr::kPixelWidth) + ") is left in colour " +
                 std::to_string(console.screen().pixels[drawn]) + " by \"" + shown(text) + "\"";
        });
  return 0;
}
