#include "frontend/terminal/escape_sequence_keys.h"

#include <array>

namespace zr::frontend {

namespace {

// Numeric parameters "1;5": at most two, each up to four digits; an empty one is 0. Sub-parameters
// after ':' (newer terminals' extras) are left out.
struct Parameters {
  int count = 0;
  std::array<int, 2> values{};

  int operator[](int i) const { return i < count ? values[static_cast<std::size_t>(i)] : 0; }
};

std::optional<Parameters> parseParameters(std::string_view body) {
  Parameters p;
  if (body.empty()) return p;
  bool inSubParameter = false;
  int digits = 0;
  p.count = 1;
  for (const char c : body) {
    if (c == ';') {
      if (p.count == static_cast<int>(p.values.size())) return std::nullopt;
      ++p.count;
      inSubParameter = false;
      digits = 0;
    } else if (c == ':') {
      inSubParameter = true;
    } else if (c >= '0' && c <= '9') {
      if (inSubParameter) continue;
      if (++digits > 4) return std::nullopt;
      int& value = p.values[static_cast<std::size_t>(p.count - 1)];
      value = value * 10 + (c - '0');
    } else {
      return std::nullopt;  // a private marker (< = > ?) or an intermediate byte: not a key
    }
  }
  return p;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta); 0 means none given. Meta has
// no PC key and is left out. Larger values are no modifier xterm sends.
std::optional<std::uint8_t> modifierShiftState(int parameter) {
  if (parameter == 0) return std::uint8_t{0};
  if (parameter < 1 || parameter > 16) return std::nullopt;
  const int bits = parameter - 1;
  std::uint8_t state = 0;
  if (bits & 1) state |= shift::leftShift;
  if (bits & 2) state |= shift::alt;
  if (bits & 4) state |= shift::ctrl;
  return state;
}

// Final letters of cursor and function keys, in CSI and SS3 alike.
std::optional<NamedKey> letterKey(char final) {
  switch (final) {
    case 'A':
      return NamedKey::up;
    case 'B':
      return NamedKey::down;
    case 'C':
      return NamedKey::right;
    case 'D':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'E':
      return NamedKey::keypadCenter;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P');
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case arrows: Shift with "ESC [", Ctrl with "ESC O".
std::optional<NamedKey> lowerCaseArrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letterKey(static_cast<char>(final - 'a' + 'A'));
}

// The VT220 key numbers of "ESC [n~".
std::optional<NamedKey> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:  // rxvt
      return NamedKey::home;
    case 2:
      return NamedKey::insert;
    case 3:
      return NamedKey::del;
    case 4:
    case 8:  // rxvt
      return NamedKey::end;
    case 5:
      return NamedKey::pageUp;
    case 6:
      return NamedKey::pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 17 + 5);
    case 23:
      return NamedKey::f11;
    case 24:
      return NamedKey::f12;
    default:
      return std::nullopt;  // 200 and 201 included: the paste brackets, no keys
  }
}

std::optional<SequenceKey> withModifier(std::optional<NamedKey> key, int parameter) {
  if (!key) return std::nullopt;
  const auto state = modifierShiftState(parameter);
  if (!state) return std::nullopt;
  return SequenceKey{*key, *state};
}

}  // namespace

std::optional<SequenceKey> controlSequenceKey(std::string_view body, char final) {
  const auto p = parseParameters(body);
  if (!p) return std::nullopt;
  switch (final) {
    case '~':
      return withModifier(tildeKey(p->values[0]), (*p)[1]);
    case '$':  // rxvt: Shift, Ctrl, Ctrl+Shift in place of "~"
    case '^':
    case '@': {
      if (p->count != 1) return std::nullopt;
      const auto key = tildeKey(p->values[0]);
      if (!key) return std::nullopt;
      const std::uint8_t state = final == '$'   ? shift::leftShift
                                 : final == '^' ? shift::ctrl
                                                : shift::ctrl | shift::leftShift;
      return SequenceKey{*key, state};
    }
    case 'Z': {  // Shift+Tab
      if (p->count > 0 && p->values[0] > 1) return std::nullopt;
      const auto key = withModifier(NamedKey::tab, (*p)[1]);
      if (!key) return std::nullopt;
      return SequenceKey{key->key, static_cast<std::uint8_t>(key->shiftState | shift::leftShift)};
    }
    default:
      break;
  }
  if (const auto arrow = lowerCaseArrow(final)) {
    if (p->count != 0) return std::nullopt;
    return SequenceKey{*arrow, shift::leftShift};
  }
  // "ESC [A", "ESC [1;5A": a first parameter other than 1 is something else (a cursor position
  // report ends in R too).
  if (p->values[0] > 1) return std::nullopt;
  return withModifier(letterKey(final), (*p)[1]);
}

std::optional<SequenceKey> singleShiftKey(std::string_view body, char final) {
  const auto p = parseParameters(body);
  if (!p) return std::nullopt;
  const int modifier = p->count > 0 ? p->values[static_cast<std::size_t>(p->count - 1)] : 0;
  if (final == 'M') return withModifier(NamedKey::enter, modifier);  // keypad Enter
  if (const auto arrow = lowerCaseArrow(final)) {
    if (p->count != 0) return std::nullopt;
    return SequenceKey{*arrow, shift::ctrl};
  }
  return withModifier(letterKey(final), modifier);
}

std::optional<SequenceKey> linuxFunctionKey(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return SequenceKey{functionKey(final - 'A'), 0};
}

}  // namespace zr::frontend
