/*
 * Renders a console screen as plain text and checks that text against a fixture file. Both
 * dumpScreen overloads feed one routine, which writes a header line and then, for a text screen,
 * the glyph rows, the colour map and its legend. The fixture check takes the finished text: when
 * the environment asks for it the text becomes the new fixture, otherwise the two are compared
 * byte for byte and split into lines only to report a difference. Nothing is kept between calls,
 * so the same screen gives the same text each time.
 */
#include "support/screen_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace zr::testing {

namespace {

// Letters of the colour map, in the order attributes first appear.
constexpr std::string_view kMapLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&*+-/<=>?@^_~";

// Bits 0-3 are the foreground, bits 4-6 the background and bit 7 the blink, which adds 16 to the
// foreground. 0xCE gives 14 + 16 = 30 and (0xCE >> 4) & 7 = 4, so "30 on 4 (blink)".
std::string attributeName(std::uint8_t attribute) {
  const int foreground = (attribute & 0x0F) + ((attribute & 0x80) != 0 ? 16 : 0);
  const int background = (attribute >> 4) & 0x07;
  std::string name = std::to_string(foreground) + " on " + std::to_string(background);
  if ((attribute & 0x80) != 0) name += " (blink)";
  return name;
}

// Pads to three places so that the rows line up under the ruler, whose four blanks stand for the
// number and the blank after it. The row may have at most three digits, or the unsigned
// subtraction wraps.
std::string rowNumber(int row) {
  std::string number = std::to_string(row);
  return std::string(3 - number.size(), ' ') + number + " |";
}

std::string rowGlyphs(const ScreenState& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= screen.width; ++column) {
    bytes.push_back(static_cast<char>(screen.cell(row, column).character));
  }
  return cp437ToUtf8(bytes);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// From an absolute path three steps up remove the file name, support and tests. A relative
// __FILE__ depends on where the compiler ran, so the working directory is taken instead.
std::filesystem::path projectRoot() {
  const std::filesystem::path here(__FILE__);  // <root>/tests/support/screen_dump.cpp
  if (here.is_absolute()) return here.parent_path().parent_path().parent_path();
  return std::filesystem::current_path();
}

}  // namespace

namespace {

// The dump of what is shown, with the print model's working state where the console's own screen
// was given.
std::string dump(const ScreenState& screen, const ConsoleScreen* working) {
  std::ostringstream out;
  const bool graphics = screen.mode == ScreenMode::graphics;
  out << (graphics ? "graphics " : "text ") << screen.width << "x" << kRows << "  border "
      << screen.border << "  cursor " << screen.cursorRow << "," << screen.cursorColumn
      << (screen.cursorVisible ? " shown" : " hidden");
  if (working != nullptr) {
    out << (working->wrapPending ? "  wrap pending" : "")
        << (working->keyLineShown ? "  key line" : "");
  }
  out << "\n";
  // A graphics screen has no character cells to print, so its dump ends after this second line.
  if (graphics) {
    out << "background " << screen.background << "  palette " << screen.palette;
    if (working != nullptr) out << "  text colour " << working->graphicsTextColour;
    out << "\n";
    return out.str();
  }

  std::string ruler;
  // Only the last digit of each column number is shown: column 9 gives 9, column 10 gives 0.
  for (int column = 1; column <= screen.width; ++column) ruler.push_back('0' + column % 10);
  out << "    |" << ruler << "|\n";
  for (int row = 1; row <= kRows; ++row) out << rowNumber(row) << rowGlyphs(screen, row) << "|\n";

  std::vector<std::uint8_t> seen;
  out << "colours\n";
  for (int row = 1; row <= kRows; ++row) {
    std::string map;
    for (int column = 1; column <= screen.width; ++column) {
      const std::uint8_t attribute = screen.cell(row, column).attribute;
      auto at = std::find(seen.begin(), seen.end(), attribute);
      // insert returns the new element's position, so the index below holds even when the vector
      // has moved its storage.
      if (at == seen.end()) at = seen.insert(seen.end(), attribute);
      const auto index = static_cast<std::size_t>(at - seen.begin());
      // Attributes beyond the last letter share '.', in the map as in the legend, instead of
      // reading past the string.
      map.push_back(index < kMapLetters.size() ? kMapLetters[index] : '.');
    }
    out << rowNumber(row) << map << "|\n";
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    out << (i < kMapLetters.size() ? kMapLetters[i] : '.') << " = " << attributeName(seen[i])
        << "\n";
  }
  return out.str();
}

// Declared here because its callers come before its definition; both unnamed namespaces in this
// file are the same one.
void expectDumpMatchesFixture(const std::string& actual, const std::string& fixturePath);

}  // namespace

std::string dumpScreen(const ScreenState& screen) {
  return dump(screen, nullptr);
}

std::string dumpScreen(const ConsoleScreen& screen) {
  return dump(screen, &screen);
}

void expectScreenMatchesFixture(const ScreenState& screen, const std::string& fixturePath) {
  expectDumpMatchesFixture(dumpScreen(screen), fixturePath);
}

void expectScreenMatchesFixture(const ConsoleScreen& screen, const std::string& fixturePath) {
  expectDumpMatchesFixture(dumpScreen(screen), fixturePath);
}

std::string screenRow(const ScreenState& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= screen.width; ++column) {
    bytes.push_back(static_cast<char>(screen.cell(row, column).character));
  }
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
  // erased.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return cp437ToUtf8(bytes);
}

namespace {

void expectDumpMatchesFixture(const std::string& actual, const std::string& fixturePath) {
  std::filesystem::path path(fixturePath);
  if (path.is_relative()) path = projectRoot() / path;

  const char* update = std::getenv("ZR_UPDATE_FIXTURES");
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps '\n' as it is, which the byte comparison relies on. The temporary stream
    // closes, and so flushes, at the end of the statement.
    std::ofstream(path, std::ios::binary) << actual;
    std::cout << "[fixture written] " << path.string() << "\n";
    return;
  }

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no fixture " << path.string()
                  << " (run with ZR_UPDATE_FIXTURES=1 to write it); the screen is:\n"
                  << actual;
    return;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string expected = contents.str();
  if (expected == actual) return;

  const std::vector<std::string> want = splitLines(expected);
  const std::vector<std::string> got = splitLines(actual);
  std::ostringstream diff;
  diff << "screen differs from " << path.string()
       << " (- fixture, + screen; ZR_UPDATE_FIXTURES=1 rewrites the fixture):\n";
  const std::size_t lines = std::max(want.size(), got.size());
  // Lines are paired by position, so one extra line makes the lines after it differ as well; the
  // shorter side shows "(none)".
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w != nullptr && g != nullptr && *w == *g) continue;
    diff << "line " << i + 1 << ":\n";
    diff << "  - " << (w != nullptr ? *w : "(none)") << "\n";
    diff << "  + " << (g != nullptr ? *g : "(none)") << "\n";
  }
  ADD_FAILURE() << diff.str();
}

}  // namespace

}  // namespace zr::testing
