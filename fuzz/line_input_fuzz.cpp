// inputLine fed key presses, on a headless console: the answer is the first field of the line a
// plain model of the editor builds from the same presses (typed characters up to 255,
// Backspace and Left, Esc, function-key texts, trapped keys consumed, Ctrl+Break dropped); every
// picture shown while typing has the cursor on the screen and shown (text mode) or hidden
// (graphics), and colours 0-3; the line ends on its Enter, well within the host's time limit, with
// the cursor hidden at column 1 of rows 2-24, and a line never ended waits, sleeping, until the
// limit ends the program; a trap caught meanwhile runs only after the line.
//
// Input: a flag byte (bits 0-1: the screen as at program start, 80-column text, 40-column text or
// graphics; bit 2: the game's function-key texts; bit 3: the game's prompt; bit 4: the game's
// Ctrl+Break trap; bit 5: F3 bound to a text that follows as a length byte and its bytes; bit 6:
// traps on F2 and Up; bit 7: no Enter after the presses), the start row, column and colour, then
// the presses: 0xF0 n is a key without a character and scan code n, 0xF1 n function key (n mod 12)
// + 1, 0xF2 n Ctrl+Break with shift bits n, 0xF3 c s b the press (c, s, b); any other byte is that
// character typed. Enter follows unless bit 7 says otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer_field_reference.h"
#include "checked_console.h"
#include "fuzz_checks.h"

namespace {

using zr::KeyPress;
using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxInput = 700;
constexpr std::size_t kMaxLine = 255;
constexpr zr::Micros kPressGap = 50'000;  // the host types once the console waits, this far apart

constexpr std::uint8_t kEnter = 13, kBackspace = 8, kEsc = 27;
constexpr std::uint8_t kLeftScan = 75, kUpScan = 72, kBreakScan = 70, kF2Scan = 60;

std::uint8_t functionKeyScan(int n) {  // n = 1..12
  return static_cast<std::uint8_t>(n <= 10 ? 58 + n : 76 + n);
}

// The function key number (1-10, 30, 31) of a scan code, or 0.
int functionKeyNumber(std::uint8_t scan) {
  if (scan >= 59 && scan <= 68) return scan - 58;
  if (scan == 87) return 30;
  if (scan == 88) return 31;
  return 0;
}

struct Setup {
  int screen = 0;
  bool gameKeys = false, prompt = false, breakTrap = false, otherTraps = false, enter = true;
  std::optional<std::string> f3Text;
  int row = 1, column = 1, colour = 7;
};

// The line the editor must build from the presses: what the keyboard lets through (traps consume,
// Ctrl+Break goes to the system, bound function keys type their text), then the editing keys.
struct LineModel {
  std::string bindings[32];
  bool trapped = false;  // some press was caught by an enabled trap
  std::string line;
  bool ended = false;

  void press(const KeyPress& p, const Setup& setup) {
    if (ended) return;
    const std::uint8_t reduced = [&] {
      std::uint8_t r = p.shift & (1 | 2 | 4 | 8 | 32 | 64);
      if ((r & 3) != 0) r |= 3;
      return r;
    }();
    if (setup.otherTraps && (p.scanCode == kF2Scan || p.scanCode == kUpScan)) {
      trapped = true;
      return;
    }
    if (setup.breakTrap && p.scanCode == kBreakScan && reduced == 4) {
      trapped = true;
      return;
    }
    if (p.scanCode == kBreakScan && (p.shift & 4) != 0 && (p.shift & (1 | 2 | 8)) == 0) return;
    const int key = functionKeyNumber(p.scanCode);
    if (key != 0 && !bindings[key].empty()) {
      for (const char c : bindings[key]) edit(static_cast<std::uint8_t>(c), false, 0);
      return;
    }
    edit(p.character, p.character == 0, p.scanCode);
  }

  void edit(std::uint8_t character, bool keyWithoutText, std::uint8_t scan) {
    if (ended) return;
    if (character == kEnter) {
      ended = true;
    } else if (character == kBackspace || (keyWithoutText && scan == kLeftScan)) {
      if (!line.empty()) line.pop_back();
    } else if (character == kEsc) {
      line.clear();
    } else if (line.size() < kMaxLine) {
      line += static_cast<char>(character);
    }
  }
};

Setup readSetup(zr::fuzz::FuzzBytes& bytes) {
  Setup s;
  const std::uint8_t flags = bytes.byte();
  s.screen = flags & 3;
  s.gameKeys = (flags & 4) != 0;
  s.prompt = (flags & 8) != 0;
  s.breakTrap = (flags & 16) != 0;
  s.otherTraps = (flags & 64) != 0;
  s.enter = (flags & 128) == 0;
  if ((flags & 32) != 0) s.f3Text = std::string(bytes.take(bytes.byte() % 20));
  const int width = s.screen == 1 || s.screen == 0 ? 80 : 40;
  s.row = bytes.byte() % 25 + 1;
  s.column = bytes.byte() % width + 1;
  s.colour = bytes.byte();
  return s;
}

std::vector<KeyPress> readPresses(zr::fuzz::FuzzBytes& bytes, bool enter) {
  std::vector<KeyPress> presses;
  while (!bytes.empty()) {
    const std::uint8_t b = bytes.byte();
    switch (b) {
      case 0xF0:
        presses.push_back({0, bytes.byte(), 0});
        break;
      case 0xF1:
        presses.push_back({0, functionKeyScan(bytes.byte() % 12 + 1), 0});
        break;
      case 0xF2:
        presses.push_back({0, kBreakScan, static_cast<std::uint8_t>(bytes.byte() | 4)});
        break;
      case 0xF3: {
        const std::uint8_t c = bytes.byte();
        const std::uint8_t s = bytes.byte();
        presses.push_back({c, s, bytes.byte()});
        break;
      }
      default:
        presses.push_back({b, 0, 0});
    }
  }
  if (enter) presses.push_back({kEnter, 28, 0});
  return presses;
}

void setUp(zr::Console& c, const Setup& s, int& handlerRuns) {
  switch (s.screen) {
    case 1:
      c.setTextMode();
      c.setWidth(80);
      break;
    case 2:
      c.setTextMode();
      c.setWidth(40);
      break;
    case 3:
      c.setGraphicsMode();
      break;
    default:
      break;  // the screen as the layer found it
  }
  if (s.screen == 3) {
    c.setColor(s.colour & 15, s.colour >> 4 & 1, s.colour >> 5 & 3);
  } else {
    c.setColor(s.colour & 31, s.colour >> 5);
  }
  c.locate(s.row, s.column);
  if (s.gameKeys) {
    c.bindKey(1, "\x1a");
    c.bindKey(2, "\xaf");
    c.bindKey(6, "GOTO 22222");
  }
  if (s.f3Text) c.bindKey(3, *s.f3Text);
  const auto count = [&handlerRuns] { ++handlerRuns; };
  if (s.breakTrap) {
    c.bindKey(15, std::string{4, static_cast<char>(kBreakScan)});
    c.onKeyTrap(15, count);
    c.enableKeyTrap(15);
  }
  if (s.otherTraps) {
    for (const int key : {2, 11}) {
      c.onKeyTrap(key, count);
      c.enableKeyTrap(key);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxInput);
  const Setup setup = readSetup(bytes);
  const std::vector<KeyPress> presses = readPresses(bytes, setup.enter);

  // Every press comes a gap after the last, once the console waits: the last is typed well before
  // this limit.
  const auto limit = static_cast<zr::Micros>(presses.size() + 20) * kPressGap;
  zr::fuzz::CheckedConsole checked(limit);
  zr::Console& console = checked.console;
  int handlerRuns = 0;
  setUp(console, setup, handlerRuns);

  LineModel model;
  if (setup.gameKeys) {
    model.bindings[1] = "\x1a";
    model.bindings[2] = "\xaf";
    model.bindings[6] = "GOTO 22222";
  }
  if (setup.f3Text) model.bindings[3] = setup.f3Text->substr(0, 15);
  for (const KeyPress& p : presses) {
    model.press(p, setup);
    checked.host.pressWhenIdle(p, kPressGap);
  }

  const bool graphics = setup.screen == 3;
  std::string answer;
  int sleeps = 0;
  checked.host.beforeSleep = [&] {
    ++sleeps;
    check(console.screen().cursorVisible == !graphics,
          "the cursor shows while a line is typed on the text screen");
  };
  try {
    answer = setup.prompt ? console.inputLine("Quanti giocatori (1-4)") : console.inputLine();
  } catch (const zr::ProgramExit&) {
    check(!model.ended, "the line ends at its Enter, before the host's time limit");
    // One sleep per press and one a second at most while nothing is typed: a wait, not a spin.
    const auto bound = static_cast<int>(presses.size() + limit / 1'000'000 + 2);
    check(checked.host.now() > limit && sleeps <= bound,
          "a line never ended waits, sleeping, until the time limit ends the program",
          [&] { return std::to_string(sleeps) + " sleeps"; });
    return 0;
  }
  checked.host.beforeSleep = nullptr;
  check(model.ended, "a line ends only at an Enter");

  const zr::ConsoleScreen& screen = console.screen();
  zr::fuzz::checkPicture(screen);
  check(answer == zr::fuzz::referenceAnswerField(model.line),
        "the answer is the first field of the typed line",
        [&] { return "line \"" + shown(model.line) + "\", answer \"" + shown(answer) + "\""; });
  check(!screen.cursorVisible && screen.cursorColumn == 1 && !screen.wrapPending &&
            screen.cursorRow >= 2 && screen.cursorRow <= 24,
        "after the line the cursor is hidden at the start of the next row", [&] {
          return "row " + std::to_string(screen.cursorRow) + ", column " +
                 std::to_string(screen.cursorColumn);
        });
  check(handlerRuns == 0, "no trap handler runs while a line is typed");
  console.readKey();  // the next step of the game runs a trap caught meanwhile
  check(handlerRuns == (model.trapped ? 1 : 0), "a trap caught during the line runs after it",
        [&] { return std::to_string(handlerRuns) + " handler runs"; });
  return 0;
}
