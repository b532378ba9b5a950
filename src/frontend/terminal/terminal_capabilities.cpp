#include "frontend/terminal/terminal_capabilities.h"

#include <charconv>
#include <vector>

namespace zr::frontend::terminal {

namespace {

constexpr char kEsc = '\x1b';
// No answer is longer; a longer sequence is typed bytes, or noise, and goes on as keys.
constexpr std::size_t kLongestAnswer = 512;

// The numbers of a parameter list such as "62;4;22" (an empty part is 0, as in kitty's "62;");
// none when a part is not a number.
std::optional<std::vector<int>> numbers(std::string_view text) {
  std::vector<int> result;
  while (true) {
    const std::size_t end = text.find(';');
    const std::string_view part = text.substr(0, end);
    int value = 0;
    if (!part.empty()) {
      const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (error != std::errc() || last != part.data() + part.size()) return std::nullopt;
    }
    result.push_back(value);
    if (end == std::string_view::npos) return result;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string CapabilityReplies::feed(std::string_view bytes) {
  std::string keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    switch (state_) {
      case State::ground:
        if (byte == kEsc) {
          held_.assign(1, byte);
          state_ = State::escape;
        } else {
          keys += byte;
        }
        break;
      case State::escape:
        held_ += byte;
        if (byte == '[') {
          state_ = State::controlSequence;
        } else if (byte == '_') {
          state_ = State::stringCommand;
        } else {
          // Alt with a key, or Esc typed alone: the Esc goes on and the byte is read afresh.
          keys += kEsc;
          held_.clear();
          state_ = State::ground;
          --i;
        }
        break;
      case State::controlSequence: {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x40 && code <= 0x7E) {
          held_ += byte;
          controlSequenceEnded(keys);
        } else if (code >= 0x20 && code <= 0x3F && held_.size() < kLongestAnswer) {
          held_ += byte;
        } else {
          keys += held_;
          held_.clear();
          state_ = State::ground;
          --i;
        }
        break;
      }
      case State::stringCommand:
        if (byte == kEsc) {
          state_ = State::stringEscape;
        } else if (byte == '\a') {
          stringEnded();
        } else if (held_.size() < kLongestAnswer) {
          held_ += byte;
        }
        break;
      case State::stringEscape:
        if (byte == '\\') {
          stringEnded();
        } else {
          // A string cut short by a new sequence: it is dropped, the Esc begins the next.
          held_.assign(1, kEsc);
          state_ = State::escape;
          --i;
        }
        break;
    }
  }
  return keys;
}

std::string CapabilityReplies::finish() {
  std::string keys;
  if (state_ == State::escape || state_ == State::controlSequence) keys = held_;
  held_.clear();
  state_ = State::ground;
  return keys;
}

void CapabilityReplies::controlSequenceEnded(std::string& keys) {
  const std::string_view sequence = std::string_view(held_).substr(2);  // after Esc [
  const char final = sequence.back();
  const std::string_view parameters = sequence.substr(0, sequence.size() - 1);
  bool answer = false;
  if (final == 'c' && parameters.starts_with('?')) {
    if (const auto values = numbers(parameters.substr(1))) {
      for (std::size_t k = 1; k < values->size(); ++k) {
        if ((*values)[k] == 4) found_.sixel = true;
      }
      found_.answered = true;
      answer = true;
    }
  } else if (final == 't') {
    const auto values = numbers(parameters);
    if (values && values->size() == 3 && (*values)[0] == 6) {
      if ((*values)[1] > 0 && (*values)[2] > 0) found_.cell = PixelSize{(*values)[2], (*values)[1]};
      answer = true;
    }
  } else if (final == 'S' && parameters.starts_with('?')) {
    const auto values = numbers(parameters.substr(1));
    if (values && values->size() >= 2 && (*values)[0] == 2) {
      if ((*values)[1] == 0 && values->size() == 4 && (*values)[2] > 0 && (*values)[3] > 0) {
        found_.sixelMax = PixelSize{(*values)[2], (*values)[3]};
      }
      answer = true;
    }
  }
  if (!answer) keys += held_;  // a key's sequence
  held_.clear();
  state_ = State::ground;
}

void CapabilityReplies::stringEnded() {
  // No key sends a string command: whatever it was, it is taken. Kitty's answer is
  // "G" keys ";" message, the message "OK" when it can show the image.
  const std::string_view body = std::string_view(held_).substr(2);  // after Esc _
  if (body.starts_with('G')) {
    const std::size_t semicolon = body.find(';');
    if (semicolon != std::string_view::npos && body.substr(semicolon + 1).starts_with("OK")) {
      found_.kitty = true;
    }
  }
  held_.clear();
  state_ = State::ground;
}

bool asksCapabilities(Options::Graphics wanted, bool multiplexer) {
  using enum Options::Graphics;
  return wanted == sixel || wanted == kitty || (wanted == automatic && !multiplexer);
}

ImageProtocol imageProtocolFor(Options::Graphics wanted, const TerminalCapabilities& found) {
  switch (wanted) {
    case Options::Graphics::sixel:
      return ImageProtocol::sixel;
    case Options::Graphics::kitty:
      return ImageProtocol::kitty;
    case Options::Graphics::automatic:
      if (found.kitty) return ImageProtocol::kitty;
      return found.sixel ? ImageProtocol::sixel : ImageProtocol::none;
    default:
      return ImageProtocol::none;
  }
}

bool insideMultiplexer(std::string_view term, std::string_view tmux, std::string_view sty) {
  return !tmux.empty() || !sty.empty() || term.starts_with("screen") || term.starts_with("tmux");
}

}  // namespace zr::frontend::terminal
