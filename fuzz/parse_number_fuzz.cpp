// parseNumber on any text: it never fails and never gives NaN; on decimal texts it agrees with a
// correctly rounded reference (exactly where at most 18 significant digits are nonzero, within one
// float step otherwise); on &H, &O and &B texts that fit in 64 bits with the exact whole number;
// and neither blanks before a text, a letter after it nor a minus sign before a digit changes more
// than they should. Input: the text itself.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/numbers.h"
#include "fuzz_checks.h"

namespace {

using zr::fuzz::check;
using zr::fuzz::shown;

constexpr std::size_t kMaxText = 256;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// The decimal number a text begins with, written for strtof: sign, digits with their point, and the
// exponent capped at 9999 as the reader caps it. `exact` is false when a nonzero digit lies beyond
// the 18th significant one, which the reader leaves out.
struct DecimalText {
  std::string forStrtof;
  bool exact = true;
};

std::optional<DecimalText> decimalText(std::string_view text) {
  std::size_t at = skipBlanks(text);
  DecimalText out;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) out.forStrtof += text[at++];
  bool point = false;
  bool anyDigit = false;
  int significant = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      if (significant > 0 || c != '0') ++significant;
      if (significant > 18 && c != '0') out.exact = false;
    } else {
      break;
    }
    out.forStrtof += c;
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  bool negativeExponent = false;
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      negativeExponent = text[at++] == '-';
    for (; at < text.size() && isDigit(text[at]); ++at) {
      exponent = std::min(9999L, exponent * 10 + (text[at] - '0'));
    }
  }
  out.forStrtof += negativeExponent ? "e-" : "e+";
  out.forStrtof += std::to_string(exponent);
  return out;
}

bool isBased(std::string_view text) {
  const std::size_t at = skipBlanks(text);
  return at < text.size() && text[at] == '&';
}

// The exact value of a based text (&H, &O, &Q, &B, or & and octal digits) when its digits fit in
// 64 bits.
std::optional<std::uint64_t> basedValue(std::string_view text) {
  std::size_t at = skipBlanks(text) + 1;
  int bits = 3;
  if (at < text.size()) {
    switch (text[at]) {
      case 'H':
      case 'h':
        bits = 4;
        ++at;
        break;
      case 'B':
      case 'b':
        bits = 1;
        ++at;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        ++at;
        break;
      default:
        break;
    }
  }
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit = 99;
    if (isDigit(c)) digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit >= (1 << bits)) break;
    if ((value >> (64 - bits)) != 0) return std::nullopt;  // too long for the exact check
    value = (value << bits) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// A float with every digit it needs to be told from its neighbours.
std::string exactly(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

float parsed(std::string_view text) {
  try {
    return zr::parseNumber(text);
  } catch (...) {
    zr::fuzz::fail("parseNumber never fails", shown(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr::fuzz::FuzzBytes bytes(data, size, kMaxText);
  const std::string text(bytes.rest());
  const float value = parsed(text);
  const auto detail = [&] { return "\"" + shown(text) + "\" gave " + exactly(value); };
  check(!std::isnan(value), "parseNumber never gives NaN", detail);

  if (const auto decimal = decimalText(text)) {
    const float reference = std::strtof(decimal->forStrtof.c_str(), nullptr);
    if (decimal->exact) {
      check(value == reference, "a decimal text is rounded once, to nearest",
            [&] { return detail() + ", the exact value rounds to " + exactly(reference); });
    } else {
      check(value == reference || std::nextafter(value, reference) == reference,
            "digits past the 18th move the value by at most one float step",
            [&] { return detail() + ", the full text rounds to " + exactly(reference); });
    }
  } else if (isBased(text)) {
    if (const auto based = basedValue(text)) {
      check(value == static_cast<float>(*based), "a based whole number is rounded once",
            [&] { return detail() + ", the whole number is " + std::to_string(*based); });
    }
    check(value >= 0, "a based number is never negative", detail);
  } else {
    check(value == 0, "a text that does not begin with a number gives 0", detail);
  }

  check(parsed(" \t\n" + text) == value, "blanks before a number are skipped", detail);
  check(parsed(text + "Z") == value, "a letter after the number ends it", detail);
  const std::size_t start = skipBlanks(text);
  if (start < text.size() && (isDigit(text[start]) || text[start] == '.')) {
    const std::string negated = text.substr(0, start) + "-" + text.substr(start);
    check(parsed(negated) == -value, "a minus sign negates", detail);
  }
  return 0;
}
