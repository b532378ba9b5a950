#pragma once
// A terminal's input bytes turned into PC key presses: the same (CP437 character, set-1 scan code,
// shift state) presses the window gives for the same keys, with Num Lock and Caps Lock off. UTF-8
// text becomes code page 437 characters with the keys a US layout types them with; escape
// sequences become the function, cursor and editing keys; Esc before a key is Alt held with it.
//
// A text the terminal pastes between the brackets ESC [200~ and ESC [201~ is decoded as if typed,
// but its presses are kept apart, for the caller to hand over as a paste.
//
// Pure and clock-free: the caller feeds bytes as they arrive, with the time they arrived, and asks
// when pending bytes must be resolved. An Esc alone cannot be told from the start of a sequence
// until a short time has passed with nothing after it; the caller sleeps until the next byte or
// deadline(), whichever comes first, and then calls feed() or flush().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/host.h"
#include "console/key_press.h"
#include "frontend/terminal/utf8_decoder.h"

namespace zr::frontend {

// Ctrl+C, the key a terminal user interrupts with, is the PC's Ctrl+Break.
inline constexpr KeyPress kBreakPress{0, scan::scrollLock, shift::ctrl};

class TerminalInput {
 public:
  // How long an Esc waits for the rest of a sequence. A terminal writes a key's whole sequence at
  // once, so bytes further apart than this are keys a person typed.
  static constexpr Micros kEscapeTimeout = 40'000;

  // Decodes bytes that arrived at `now`. What was pending from before is resolved first if its
  // deadline has passed by then. The presses of a pasted text are not among them: see takePasted.
  std::vector<KeyPress> feed(std::string_view bytes, Micros now);

  // The presses of pasted text decoded since the last take, oldest first (a long paste comes in
  // several reads, and is handed over read by read). What comes after a paste's end in the same
  // read is taken with it: the presses of one feed are feed's, then these.
  std::vector<KeyPress> takePasted() { return std::exchange(pasted_, {}); }
  // Between a paste's brackets.
  bool pasting() const { return pasting_; }

  // The time at which pending bytes must be resolved with flush(); none while nothing waits.
  std::optional<Micros> deadline() const;

  // Resolves what is pending once its deadline has passed by `now`: an Esc alone is Esc, Esc Esc is
  // Alt+Esc, a sequence cut short is dropped. Before the deadline it does nothing.
  std::vector<KeyPress> flush(Micros now);

 private:
  enum class State {
    ground,
    escape,            // ESC
    escapeEscape,      // ESC ESC: Alt+Esc, or Alt with the sequence that follows
    controlSequence,   // ESC [ ...
    singleShift,       // ESC O ...
    linuxFunctionKey,  // ESC [ [
    mouseReport,       // ESC [ M and three bytes
  };

  void step(std::uint8_t byte, std::vector<KeyPress>& out);
  void ground(std::uint8_t byte, std::vector<KeyPress>& out);
  // Each takes the next byte of what its state began; false when the byte does not belong to it
  // (what came before is dropped) and must be read afresh.
  bool escape(std::uint8_t byte, std::vector<KeyPress>& out);
  bool escapeEscape(std::uint8_t byte, std::vector<KeyPress>& out);
  bool controlSequence(std::uint8_t byte, std::vector<KeyPress>& out);
  bool singleShift(std::uint8_t byte, std::vector<KeyPress>& out);
  bool linuxFunction(std::uint8_t byte, std::vector<KeyPress>& out);
  void startSequence(State state, bool alt);
  void addToBody(std::uint8_t byte);
  std::uint8_t sequenceAlt() const;

  State state_ = State::ground;
  bool sequenceAlt_ = false;  // an extra Esc came before the sequence: Alt is held
  std::string body_;          // parameter bytes of the sequence so far
  bool bodyTooLong_ = false;  // no key has that many: the sequence is dropped when it ends
  int mouseBytesLeft_ = 0;
  Utf8Decoder utf8_;
  bool altCharacter_ = false;         // the character being decoded came after Esc
  bool afterCarriageReturn_ = false;  // a line feed right after it is the same Enter
  Micros lastByteAt_ = 0;
  bool pasting_ = false;
  std::vector<KeyPress> pasted_;
};

}  // namespace zr::frontend
