#include "frontend/terminal/terminal_input.h"

#include <utility>

#include "console/cp437.h"
#include "frontend/common/pc_keyboard.h"
#include "frontend/terminal/escape_sequence_keys.h"
#include "frontend/terminal/named_keys.h"

namespace zr::frontend {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestBody = 16;

bool isParameterByte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// The press of an ASCII byte other than ESC, typed alone or (alt) after an Esc. Alt takes the
// character away, as on the PC.
KeyPress asciiPress(std::uint8_t byte, bool alt) {
  const std::uint8_t altState = alt ? shift::alt : 0;
  switch (byte) {
    case '\r':
    case '\n':
      return namedKeyPress(NamedKey::enter, altState);
    case '\b':
    case 0x7F:
      return namedKeyPress(NamedKey::backspace, altState);
    case '\t':
      return namedKeyPress(NamedKey::tab, altState);
    case 3:
      if (!alt) return kBreakPress;
      break;
    default:
      break;
  }
  // Control codes are Ctrl with their key; other bytes are typed with their key of a US layout.
  KeyModifiers modifiers;
  modifiers.alt = alt;
  const PcKey* key = nullptr;
  if (byte < 0x20) {
    key = controlCodeKey(byte);
    modifiers.ctrl = true;
  } else if (const auto typing = keyTyping(byte)) {
    key = typing->key;
    modifiers.leftShift = typing->shift;
  }
  const char text[] = {static_cast<char>(byte), '\0'};
  return pcKeyPress({*key, modifiers, false, text, key->character}).press.value_or(KeyPress{});
}

}  // namespace

std::vector<KeyPress> TerminalInput::feed(std::string_view bytes, Micros now) {
  std::vector<KeyPress> out = flush(now);
  // What follows a paste in the same read goes with it, so that the order of the keys is kept.
  bool afterPaste = false;
  for (const char c : bytes) {
    step(static_cast<std::uint8_t>(c), pasting_ || afterPaste ? pasted_ : out);
    afterPaste = afterPaste || pasting_;
  }
  if (!bytes.empty()) lastByteAt_ = now;
  return out;
}

std::optional<Micros> TerminalInput::deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return lastByteAt_ + kEscapeTimeout;
}

std::vector<KeyPress> TerminalInput::flush(Micros now) {
  std::vector<KeyPress> out;
  const auto due = deadline();
  if (!due || now < *due) return out;
  if (state_ == State::escape) out.push_back(namedKeyPress(NamedKey::escape, 0));
  if (state_ == State::escapeEscape) out.push_back(namedKeyPress(NamedKey::escape, shift::alt));
  state_ = State::ground;
  return out;
}

void TerminalInput::step(std::uint8_t byte, std::vector<KeyPress>& out) {
  if (utf8_.inCharacter()) {
    if (Utf8Decoder::isContinuation(byte)) {
      const auto character = utf8_.add(byte);
      if (!character || altCharacter_) return;  // Alt with a key a US layout lacks: no PC key
      const int code = typedToCp437(*character);
      if (code < 0) return;
      // A letter taken as its plain ASCII letter is typed with that letter's key.
      const auto c = static_cast<std::uint8_t>(code);
      const bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      out.push_back(asciiLetter ? asciiPress(c, false) : KeyPress{c, 0, 0});
      return;
    }
    utf8_.abandon();  // cut short; this byte starts afresh
  }
  bool taken = true;
  switch (state_) {
    case State::ground:
      taken = false;
      break;
    case State::escape:
      taken = escape(byte, out);
      break;
    case State::escapeEscape:
      taken = escapeEscape(byte, out);
      break;
    case State::controlSequence:
      taken = controlSequence(byte, out);
      break;
    case State::singleShift:
      taken = singleShift(byte, out);
      break;
    case State::linuxFunctionKey:
      taken = linuxFunction(byte, out);
      break;
    case State::mouseReport:
      if (--mouseBytesLeft_ == 0) state_ = State::ground;
      break;
  }
  if (!taken) {
    state_ = State::ground;
    ground(byte, out);
  }
}

void TerminalInput::ground(std::uint8_t byte, std::vector<KeyPress>& out) {
  const bool afterCarriageReturn = std::exchange(afterCarriageReturn_, false);
  if (byte == kEsc) {
    state_ = State::escape;
  } else if (byte >= 0x80) {
    altCharacter_ = false;
    utf8_.start(byte);  // a byte that cannot lead a character is dropped
  } else if (byte == '\n' && afterCarriageReturn) {
    // CR LF: one Enter
  } else {
    out.push_back(asciiPress(byte, false));
    afterCarriageReturn_ = byte == '\r';
  }
}

bool TerminalInput::escape(std::uint8_t byte, std::vector<KeyPress>& out) {
  afterCarriageReturn_ = false;
  if (byte == kEsc) {
    state_ = State::escapeEscape;
  } else if (byte == '[') {
    startSequence(State::controlSequence, false);
  } else if (byte == 'O') {
    startSequence(State::singleShift, false);
  } else if (byte >= 0x80) {
    state_ = State::ground;
    altCharacter_ = true;
    utf8_.start(byte);
  } else {
    state_ = State::ground;
    out.push_back(asciiPress(byte, true));
    afterCarriageReturn_ = byte == '\r';
  }
  return true;
}

bool TerminalInput::escapeEscape(std::uint8_t byte, std::vector<KeyPress>& out) {
  if (byte == '[') {
    startSequence(State::controlSequence, true);
    return true;
  }
  if (byte == 'O') {
    startSequence(State::singleShift, true);
    return true;
  }
  out.push_back(namedKeyPress(NamedKey::escape, shift::alt));
  return false;
}

bool TerminalInput::controlSequence(std::uint8_t byte, std::vector<KeyPress>& out) {
  if (isParameterByte(byte) || (isIntermediateByte(byte) && byte != '$')) {
    addToBody(byte);
    return true;
  }
  // rxvt ends its Shift+editing keys with "$", which is otherwise an intermediate byte.
  if (isFinalByte(byte) || byte == '$') {
    state_ = State::ground;
    if (body_.empty() && byte == '[') {
      state_ = State::linuxFunctionKey;
    } else if (body_.empty() && byte == 'M') {
      state_ = State::mouseReport;  // X10 mouse: button, column and row follow as raw bytes
      mouseBytesLeft_ = 3;
    } else if (byte == '~' && (body_ == "200" || body_ == "201")) {
      pasting_ = body_ == "200";  // the paste's brackets
    } else if (!bodyTooLong_) {
      if (const auto key = controlSequenceKey(body_, static_cast<char>(byte))) {
        out.push_back(
            namedKeyPress(key->key, static_cast<std::uint8_t>(key->shiftState | sequenceAlt())));
      }
    }
    return true;
  }
  if (byte == kEsc) {  // a new sequence begins; this one is dropped
    state_ = State::escape;
    return true;
  }
  return false;
}

bool TerminalInput::singleShift(std::uint8_t byte, std::vector<KeyPress>& out) {
  if (isParameterByte(byte)) {
    addToBody(byte);
    return true;
  }
  if (isFinalByte(byte)) {
    state_ = State::ground;
    if (bodyTooLong_) return true;
    if (const auto key = singleShiftKey(body_, static_cast<char>(byte))) {
      out.push_back(
          namedKeyPress(key->key, static_cast<std::uint8_t>(key->shiftState | sequenceAlt())));
    }
    return true;
  }
  if (byte == kEsc) {
    state_ = State::escape;
    return true;
  }
  return false;
}

bool TerminalInput::linuxFunction(std::uint8_t byte, std::vector<KeyPress>& out) {
  if (byte >= 0x20 && byte <= 0x7E) {
    state_ = State::ground;
    if (const auto key = linuxFunctionKey(static_cast<char>(byte))) {
      out.push_back(
          namedKeyPress(key->key, static_cast<std::uint8_t>(key->shiftState | sequenceAlt())));
    }
    return true;
  }
  if (byte == kEsc) {
    state_ = State::escape;
    return true;
  }
  return false;
}

void TerminalInput::startSequence(State state, bool alt) {
  state_ = state;
  sequenceAlt_ = alt;
  body_.clear();
  bodyTooLong_ = false;
}

void TerminalInput::addToBody(std::uint8_t byte) {
  if (body_.size() < kLongestBody) {
    body_ += static_cast<char>(byte);
  } else {
    bodyTooLong_ = true;
  }
}

std::uint8_t TerminalInput::sequenceAlt() const {
  return sequenceAlt_ ? shift::alt : 0;
}

}  // namespace zr::frontend
