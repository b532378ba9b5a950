#include "console/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"

namespace zr {

// ---- Number texts ----

namespace {

// A float's value rounded to seven significant decimal digits: digits[0..6] and the power of ten
// of the first one.
struct SevenDigits {
  std::string digits;
  int exponent = 0;
};

// A whole number in base 10^9 limbs, least significant first, big enough for any float's exact
// decimal expansion (at most 113 digits).
class BigDecimal {
 public:
  explicit BigDecimal(std::uint32_t value) {
    limbs_.push_back(value % kLimb);
    if (value >= kLimb) limbs_.push_back(value / kLimb);
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kLimb));
      carry /= kLimb;
    }
  }
  // multiply(base) `count` times, in as few passes as fit a limb's product in 64 bits.
  void multiplyPower(std::uint32_t base, std::uint32_t maxPerPass, int count) {
    for (; count > 0; --count) {
      std::uint32_t factor = base;
      while (count > 1 && factor * std::uint64_t{base} <= maxPerPass) {
        factor *= base;
        --count;
      }
      multiply(factor);
    }
  }
  std::string text() const {
    std::string out = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      out.append(9 - limb.size(), '0');
      out += limb;
    }
    return out;
  }

 private:
  static constexpr std::uint32_t kLimb = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// Exact: the float is m x 2^e with m below 2^24, whose decimal expansion is m x 2^e for e >= 0 and
// m x 5^-e x 10^e otherwise; the expansion is then rounded once, an exact half to the even digit.
// The same digits on every standard library, whatever its floating-point to_chars or printf.
SevenDigits sevenDigits(float magnitude) {
  if (magnitude == 0) return {"0000000", 0};
  int binaryExponent = 0;
  const float fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
  constexpr int kMantissaBits = 24;
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, kMantissaBits));
  const int e = binaryExponent - kMantissaBits;
  BigDecimal exact(mantissa);
  int scale = 0;  // magnitude = exact x 10^scale
  constexpr std::uint32_t kMaxFactor = 1u << 31;
  if (e >= 0) {
    exact.multiplyPower(2, kMaxFactor, e);
  } else {
    exact.multiplyPower(5, kMaxFactor, -e);
    scale = e;
  }
  std::string all = exact.text();
  const int exponent = static_cast<int>(all.size()) - 1 + scale;
  if (all.size() <= 7) {
    all.append(7 - all.size(), '0');
    return {all, exponent};
  }
  std::string kept = all.substr(0, 7);
  const char first = all[7];
  const bool restZero = all.find_first_not_of('0', 8) == std::string::npos;
  const bool up = first > '5' || (first == '5' && (!restZero || (kept.back() - '0') % 2 == 1));
  if (!up) return {kept, exponent};
  for (std::size_t i = kept.size(); i-- > 0;) {
    if (kept[i] != '9') {
      ++kept[i];
      return {kept, exponent};
    }
    kept[i] = '0';
  }
  return {"1000000", exponent + 1};  // 9999999.5 and up: one more digit before the point
}

}  // namespace

std::string numberText(Number value) {
  std::string text(1, value < 0 ? '-' : ' ');
  if (std::isnan(value)) return text + "NAN";
  if (std::isinf(value)) return text + "INF";

  // Seven significant digits, rounded from the exact binary value of the float (halves to even).
  const SevenDigits rounded = sevenDigits(std::fabs(value));
  std::string digits = rounded.digits;
  const int exponent = rounded.exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int k = static_cast<int>(digits.size());
  const int e = exponent - (k - 1);  // value = digits x 10^e

  if (e >= 0 && k + e <= 7) {
    text += digits;
    text.append(static_cast<std::size_t>(e), '0');
  } else if (e < 0 && -e <= 7) {
    if (k > -e) {
      text.append(digits, 0, static_cast<std::size_t>(k + e));
      text += '.';
      text.append(digits, static_cast<std::size_t>(k + e));
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-e - k), '0');
      text += digits;
    }
  } else {
    text += digits[0];
    if (k > 1) {
      text += '.';
      text.append(digits, 1);
    }
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    text += std::to_string(std::abs(exponent));
  }
  return text;
}

std::string formatNumber(Number value) {
  return numberText(value) + ' ';
}

// ---- Parsing ----

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

// A whole number in base 2, 8 or 16. The top 60 bits are kept exactly, the rest only as a sticky
// bit, so the one rounding to a float is correct however long the text.
Number parseBased(std::string_view text, std::size_t pos, int bitsPerDigit) {
  const int base = 1 << bitsPerDigit;
  std::uint64_t mantissa = 0;
  int shift = 0;
  for (; pos < text.size() && digitValue(text[pos]) < base; ++pos) {
    if (mantissa >> (60 - bitsPerDigit) != 0) {
      shift += bitsPerDigit;
      if (digitValue(text[pos]) != 0) mantissa |= 1;
    } else {
      mantissa = (mantissa << bitsPerDigit) | static_cast<std::uint64_t>(digitValue(text[pos]));
    }
  }
  return std::ldexp(static_cast<Number>(mantissa), shift);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

Number parseNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (pos == text.size()) return 0;

  if (text[pos] == '&') {
    ++pos;
    const char letter = pos < text.size() ? text[pos] : '\0';
    switch (letter) {
      case 'H':
      case 'h':
        return parseBased(text, pos + 1, 4);
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        return parseBased(text, pos + 1, 3);
      case 'B':
      case 'b':
        return parseBased(text, pos + 1, 1);
      default:
        return parseBased(text, pos, 3);
    }
  }

  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  constexpr int kMaxDigits = 18;
  std::string significant;  // the significant digits used, without leading zeros
  long scale = 0;           // value = significant x 10^scale (before the exponent)
  bool anyDigit = false;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    anyDigit = true;
    if (significant.empty() && c == '0') {
      if (point) --scale;
      continue;
    }
    if (static_cast<int>(significant.size()) < kMaxDigits) {
      significant += c;
      if (point) --scale;
    } else if (!point) {
      ++scale;  // a digit beyond the ones used still counts for the magnitude
    }
  }
  if (!anyDigit) return 0;

  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    constexpr long kMaxExponent = 9999;
    long exponent = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
      exponent = std::min(kMaxExponent, exponent * 10 + (text[pos] - '0'));
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (significant.empty()) return 0;

  // One correctly rounded conversion of the exact decimal value to a float (overflow gives
  // infinity, underflow zero). The text has no decimal point, so the locale plays no part.
  const std::string exact = significant + 'e' + std::to_string(scale);
  const Number magnitude = std::strtof(exact.c_str(), nullptr);
  return negative ? -magnitude : magnitude;
}

// ---- Whole numbers ----

Number integerPart(Number value) {
  return std::floor(value);
}

Number bitwiseNot(Number value) {
  return static_cast<Number>(-std::nearbyint(static_cast<double>(value)) - 1.0);
}

// ---- The clock ----

namespace {

constexpr std::int64_t kTimerHz = 1'193'180;   // the timer's input clock
constexpr std::int64_t kTickDivisor = 65'536;  // input cycles per clock tick
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kTickMicrosNumerator =
    kTickDivisor * kMicrosPerSecond;  // per kTimerHz ticks

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Number tickSeconds(std::int64_t tick) {
  // tick x 65536 is exact in a double and the division rounds once; the quotient is never close
  // enough to a halfway point between two floats for the second rounding to differ from the exact
  // one.
  return static_cast<Number>(static_cast<double>(tick * kTickDivisor) /
                             static_cast<double>(kTimerHz));
}

}  // namespace

std::int64_t clockTicksAt(Micros timeOfDay) {
  return floorDiv(timeOfDay * kTimerHz, kTickMicrosNumerator);
}

Micros clockTickStart(std::int64_t tick) {
  // The first microsecond at which the tick count has reached `tick`.
  return -floorDiv(-tick * kTickMicrosNumerator, kTimerHz);
}

Number clockSecondsAt(Micros timeOfDay) {
  // The day's count runs from 0 to 1573039 and then starts again at 0; the last 2.1 ms of the day,
  // where the count would reach 1573040 (read as a float, 86400 exactly), still belong to its last
  // tick.
  constexpr std::int64_t kLastTickOfDay = 1'573'039;
  return tickSeconds(std::min(clockTicksAt(timeOfDay), kLastTickOfDay));
}

std::string clockTextAt(Micros timeOfDay) {
  const std::int64_t hundredths = timeOfDay / 10'000;
  const std::int64_t seconds = ((hundredths + 50) / 100) % 86'400;  // 50 hundredths and up round up
  const auto two = [](std::int64_t n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return two(seconds / 3600) + ':' + two(seconds / 60 % 60) + ':' + two(seconds % 60);
}

// ---- Console: clock and random numbers ----

Number Console::clockSeconds() {
  return clockSecondsAt(timeOfDay());
}

std::string Console::clockText() {
  return clockTextAt(timeOfDay());
}

double Console::random() {
  random_.state = random_.state * 134'775'813u + 1u;
  return static_cast<double>(random_.state >> 1) / 2'147'483'648.0;
}

void Console::seedRandom(Number seed) {
  // The float's bit pattern (memcpy, as std::bit_cast is missing from some standard libraries).
  static_assert(sizeof seed == sizeof random_.state);
  std::memcpy(&random_.state, &seed, sizeof seed);
}

void Console::waitUntilClock(Number start, Number seconds) {
  const Number target = start + seconds;
  if (!(target > 0)) return;  // every reading reaches it (a NaN target ends the wait too)

  // The first tick whose reading reaches the target (readings never decrease with the tick). A
  // target beyond any wait the clock arithmetic can count stands for "no end".
  constexpr std::int64_t kMaxTick = 100'000'000;  // about 63 days
  std::int64_t targetTick = kMaxTick;
  if (target <= tickSeconds(kMaxTick)) {
    targetTick =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(target) * kTimerHz / kTickDivisor));
    while (tickSeconds(targetTick - 1) >= target) --targetTick;
    while (tickSeconds(targetTick) < target) ++targetTick;
  }

  // The clock falls back to 0 at midnight; the wait goes on counting ticks into the next day, on a
  // timeline of the time of day that keeps growing past midnight.
  constexpr Micros kHalfDay = kMicrosPerDay / 2;
  Micros last = timeOfDay();
  Micros dayOffset = 0;
  // A start more than half a day ahead of the reading was read before a midnight that has passed
  // since.
  if (static_cast<double>(start) - static_cast<double>(clockSecondsAt(last)) > kHalfDay / 1e6) {
    dayOffset = kMicrosPerDay;
  }
  for (;;) {
    const Micros timeOfDay = this->timeOfDay();
    if (timeOfDay < last - kHalfDay) dayOffset += kMicrosPerDay;  // midnight passed
    last = timeOfDay;
    const Micros extended = timeOfDay + dayOffset;
    // Read again after every sleep: the time of day and the monotonic clock may drift apart.
    if (clockTicksAt(extended) >= targetTick) return;
    sleepRunningTraps(now() + (clockTickStart(targetTick) - extended));
  }
}

}  // namespace zr
