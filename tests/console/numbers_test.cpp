#include "console/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontend/headless/headless_host.h"

namespace zr {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float floatOfBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A number text's significant digits without leading or trailing zeros, and the power of ten of
// the last one: " 1.5E-8 " and " .000000015 " both give {"15", -9}.
struct Decimal {
  std::string digits;
  int exponent = 0;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};
void PrintTo(const Decimal& d, std::ostream* out) {
  *out << d.digits << "E" << d.exponent;
}
Decimal decimalOf(std::string text) {
  Decimal d;
  const std::size_t e = text.find_first_of("Ee");
  if (e != std::string::npos) {
    d.exponent = std::stoi(text.substr(e + 1));
    text.erase(e);
  }
  const std::size_t point = text.find('.');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    d.digits += text[i];
    if (point != std::string::npos && i > point) --d.exponent;
  }
  d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

TEST(FormatNumber, Forms) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      // whole numbers up to seven digits in full
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.0f, " 1 "},
      {-5.0f, "-5 "},
      {500.0f, " 500 "},
      {9999999.0f, " 9999999 "},
      {-1234567.0f, "-1234567 "},
      // seven significant digits, then the exponent form
      {10000000.0f, " 1E+7 "},
      {12345678.0f, " 1.234568E+7 "},
      {-50000000.0f, "-5E+7 "},
      {99999992.0f, " 9.999999E+7 "},
      // fractions: no zero before the point
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {0.01f, " .01 "},
      {1234.5f, " 1234.5 "},
      {1.0e-7f, " .0000001 "},
      {0.0000015f, " .0000015 "},
      {1.5e-7f, " 1.5E-7 "},
      {0.000000015f, " 1.5E-8 "},
      // floats that are not exact: rounded to seven digits, carries included
      {0.1f, " .1 "},
      {0.3f, " .3 "},
      {0.7f, " .7 "},  // 0.699999988...
      {2.0f / 3.0f, " .6666667 "},
      {123456.7f, " 123456.7 "},
      {1.0e38f, " 1E+38 "},  // 9.99999968e37
      // the ends of the range
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {-std::numeric_limits<float>::min(), "-1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      // an exact half in the eighth digit goes to the even digit
      {1.0078125f, " 1.007812 "},
      {12345685.0f, " 1.234568E+7 "},
      {12345675.0f, " 1.234568E+7 "},
      {16777215.0f, " 1.677722E+7 "},
      // values without digits
      {kInf, " INF "},
      {-kInf, "-INF "},
      {std::numeric_limits<float>::quiet_NaN(), " NAN "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
  }
}

// The C library's printf rounds from the exact binary value too: over floats of every exponent the
// seven digits agree with its "%.6e".
TEST(FormatNumber, SevenDigitsAgreeWithTheExactConversionOverTheWholeRange) {
  std::uint32_t state = 12345;
  for (int i = 0; i < 100'000; ++i) {
    state = state * 1664525u + 1013904223u;
    const float value = floatOfBits(state & 0x7FFFFFFFu);
    if (!std::isfinite(value)) continue;
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(value));
    ASSERT_EQ(decimalOf(formatNumber(value)), decimalOf(reference))
        << "bits 0x" << std::hex << (state & 0x7FFFFFFFu) << " (" << reference << ")";
  }
}

TEST(FormatNumber, NumberTextKeepsTheSignCharacterOnly) {
  EXPECT_EQ(numberText(3.0f), " 3");
  EXPECT_EQ(numberText(-3.0f), "-3");
  EXPECT_EQ(numberText(500.0f) + "$", " 500$");
  EXPECT_EQ(numberText(1.5e-8f), " 1.5E-8");
}

TEST(ParseNumber, Decimal) {
  struct Case {
    std::string text;
    float value;
  };
  const std::string tinyDigits = "0." + std::string(44, '0') + "1401298464324817";
  const std::string manyZeros = "0." + std::string(10000, '0') + "1E10001";  // 1E-10001 x 1E+9999
  const Case cases[] = {
      {"", 0.0f},
      {"   ", 0.0f},
      {"12abc", 12.0f},
      {"  7", 7.0f},
      {"\t\n 9", 9.0f},
      {"-3", -3.0f},
      {"+4", 4.0f},
      {"007", 7.0f},
      {"1.5E2", 150.0f},
      {"1.5e2", 150.0f},
      {"25D-1", 2.5f},
      {"1.5d-2", 0.015f},
      {"1 2", 1.0f},
      {"- 3", 0.0f},
      {"abc", 0.0f},
      {".", 0.0f},
      {"-.", 0.0f},
      {"E5", 0.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1.2.3", 1.2f},
      {"2E", 2.0f},
      {"2E+", 2.0f},
      {"2E+1X", 20.0f},
      {"0.1", 0.1f},
      {"3.4028235E38", std::numeric_limits<float>::max()},
      {"1E39", kInf},
      {"-1E39", -kInf},
      {"1E99999", kInf},
      {"1E-99999", 0.0f},
      {tinyDigits, std::numeric_limits<float>::denorm_min()},
      {manyZeros, 0.01f},  // the exponent counts as 9,999
      // only 18 significant digits are used, but every digit counts for the magnitude
      {"1000000000000000000000", 1e21f},
      {"123456789012345678999", 1.23456789012345678e20f},
      {"0.000123456789012345678999", 1.23456789012345678e-4f},
      // 1 + 2^-24 (1.000000059604644775...) lies halfway between two floats: the 19th digit is
      // dropped
      {"1.00000005960464478", 1.00000012f},
      {"1.000000059604644779", 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseNumber(c.text), c.value) << "text \"" << c.text.substr(0, 40) << "\"";
  }
}

TEST(ParseNumber, OtherBases) {
  struct Case {
    std::string text;
    float value;
  };
  const Case cases[] = {
      {"&H1F", 31.0f},
      {"&h1f", 31.0f},
      {"  &HFFg", 255.0f},
      {"&O17", 15.0f},
      {"&Q17", 15.0f},
      {"&17", 15.0f},  // a bare ampersand reads octal
      {"&18", 1.0f},
      {"&B101", 5.0f},
      {"&B102", 2.0f},
      {"&", 0.0f},
      {"&H", 0.0f},
      {"&X7", 0.0f},
      {"&B" + std::string(25, '1'), 33554432.0f},  // 2^25 - 1, rounded once
      // bits far below the float's precision still decide the rounding
      {"&H1000001" + std::string(20, '0') + "1", std::ldexp(16777218.0f, 84)},
      {"&H1000001" + std::string(20, '0') + "0", std::ldexp(16777216.0f, 84)},
      {"&H" + std::string(40, 'F'), kInf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseNumber(c.text), c.value) << "text \"" << c.text << "\"";
  }
}

TEST(WholeNumbers, IntegerPartAndBitwiseNot) {
  struct Case {
    float value;
    float floor;
    float inverted;
  };
  const Case cases[] = {
      {3.9f, 3.0f, -5.0f},   {-0.5f, -1.0f, -1.0f},  {2.0f, 2.0f, -3.0f}, {-2.0f, -2.0f, 1.0f},
      {0.0f, 0.0f, -1.0f},   {-1.0f, -1.0f, 0.0f},   {2.5f, 2.0f, -3.0f}, {3.5f, 3.0f, -5.0f},
      {-0.4f, -1.0f, -1.0f}, {1e10f, 1e10f, -1e10f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerPart(c.value), c.floor) << "value " << c.value;
    EXPECT_EQ(bitwiseNot(c.value), c.inverted) << "value " << c.value;
  }
}

TEST(Clock, TicksAndTheirStarts) {
  // A tick is 65536 / 1193180 s, about 54925.4 us.
  EXPECT_EQ(clockTicksAt(0), 0);
  EXPECT_EQ(clockTicksAt(54925), 0);
  EXPECT_EQ(clockTicksAt(54926), 1);
  EXPECT_EQ(clockTickStart(1), 54926);
  EXPECT_EQ(clockTicksAt(kMicrosPerDay - 1), 1573040);
  for (const std::int64_t tick : {1, 2, 18, 655360, 786432, 1573039, 1573040, 1573041, 3146081}) {
    const Micros start = clockTickStart(tick);
    EXPECT_EQ(clockTicksAt(start), tick) << "tick " << tick;
    EXPECT_EQ(clockTicksAt(start - 1), tick - 1) << "tick " << tick;
  }
  // Ticks past the day's last one continue into the next day.
  EXPECT_GT(clockTickStart(1573041), kMicrosPerDay);
}

TEST(Clock, Seconds) {
  constexpr Micros kSecond = 1'000'000;
  EXPECT_EQ(clockSecondsAt(0), 0.0f);
  EXPECT_EQ(clockSecondsAt(54926), static_cast<float>(65536.0 / 1193180.0));
  // Just after midnight the reading is below 1: 18 whole ticks in the first second.
  EXPECT_EQ(clockSecondsAt(kSecond), static_cast<float>(18 * 65536.0 / 1193180.0));
  EXPECT_LT(clockSecondsAt(kSecond), 1.0f);
  EXPECT_EQ(clockSecondsAt(12 * 3600 * kSecond), static_cast<float>(786520 * 65536.0 / 1193180.0));
  // The reading never reaches a full day, not even in the day's last microsecond.
  EXPECT_EQ(clockSecondsAt(kMicrosPerDay - 1), static_cast<float>(1573039 * 65536.0 / 1193180.0));
  EXPECT_LT(clockSecondsAt(kMicrosPerDay - 1), 86400.0f);
}

TEST(Clock, Text) {
  const auto at = [](int h, int m, int s, int hundredths, int micros = 0) {
    return ((Micros{h} * 60 + m) * 60 + s) * 1'000'000 + hundredths * 10'000 + micros;
  };
  struct Case {
    Micros timeOfDay;
    const char* text;
  };
  const Case cases[] = {
      {at(0, 0, 0, 0), "00:00:00"},     {at(10, 5, 7, 62), "10:05:08"},
      {at(10, 5, 7, 49), "10:05:07"},   {at(10, 5, 7, 49, 9999), "10:05:07"},
      {at(10, 5, 7, 50), "10:05:08"},   {at(9, 59, 59, 50), "10:00:00"},
      {at(23, 59, 59, 49), "23:59:59"}, {at(23, 59, 59, 50), "00:00:00"},
      {at(12, 34, 56, 0), "12:34:56"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clockTextAt(c.timeOfDay), c.text) << "time of day " << c.timeOfDay << " us";
  }
}

TEST(Random, ExactSequenceFromASeed) {
  // state = state x 134775813 + 1 (mod 2^32), the seed's float bit pattern first; a draw is
  // (state >> 1) / 2^31. Seed 1 is 0x3F800000: 0x3F800000 x 0x08088405 + 1 = 0x3D800001 (mod 2^32).
  struct Case {
    float seed;
    std::vector<std::uint32_t> states;
  };
  const Case cases[] = {
      {1.0f, {0x3D800001, 0x3B888406, 0xDDEDAC1F, 0x3B5C589C}},
      {0.0f, {0x00000001, 0x08088406, 0xDC6DAC1F, 0x33DC589C}},
      {43210.5f, {0xC035F481, 0x3F284A86, 0x86668C9F, 0xDD7ABB1C}},
  };
  frontend::HeadlessHost host;
  Console console(host);
  for (const Case& c : cases) {
    console.seedRandom(c.seed);
    for (const std::uint32_t state : c.states) {
      EXPECT_EQ(console.random(), static_cast<double>(state >> 1) / 2147483648.0)
          << "seed " << c.seed;
    }
  }
}

TEST(Random, SameSeedSameSequenceWithinTheUnitInterval) {
  frontend::HeadlessHost host;
  Console console(host);
  const Number seed =
      clockSecondsAt(host.timeOfDay()) + parseNumber(clockTextAt(host.timeOfDay()).substr(6));
  console.seedRandom(seed);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) first.push_back(console.random());
  console.seedRandom(seed);
  for (int i = 0; i < 1000; ++i) {
    const double r = console.random();
    EXPECT_EQ(r, first[static_cast<std::size_t>(i)]) << "draw " << i;
    EXPECT_GE(r, 0.0) << "draw " << i;
    EXPECT_LT(r, 1.0) << "draw " << i;
  }
}

TEST(Random, LargestDrawIsHandedOnBelowOne) {
  // 0x4D60AE66 (235595360 as a float) x 134775813 + 1 = 0xFFFFFFFF (mod 2^32).
  frontend::HeadlessHost host;
  Console console(host);
  console.seedRandom(floatOfBits(0x4D60AE66));
  const double r = console.random();
  EXPECT_EQ(r, 2147483647.0 / 2147483648.0);
  EXPECT_EQ(static_cast<float>(r), 1.0f);  // which is why it is not rounded to a float
  EXPECT_EQ(integerPart(static_cast<Number>(r * 4.8f)), 4.0f);
}

}  // namespace
}  // namespace zr
