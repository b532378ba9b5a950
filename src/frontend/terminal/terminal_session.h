#pragma once
// The terminal taken over for the game and given back as it was found. While the game uses it the
// terminal is in raw mode on its alternate screen with its cursor hidden (the writer shows it while
// a line is typed), standard error is held back so that nothing else writes over the picture, and
// a crash or any other signal that ends the process where it stands puts everything back before
// the program dies. Stopping the process gives the terminal
// back for the while; continuing takes it again.

#include <optional>
#include <string>
#include <string_view>

#include "frontend/posix/crash_restore.h"
#include "frontend/posix/held_stderr.h"
#include "frontend/posix/tty_modes.h"
#include "frontend/terminal/terminal_frame.h"

namespace zr::frontend::terminal {

// Enters the alternate screen, hides the cursor and asks for pastes in brackets (ESC [200~ before
// a pasted text, ESC [201~ after it), so that a paste is known as one.
inline constexpr std::string_view kTakeOverScreen = "\x1b[?1049h\x1b[?25l\x1b[?2004h";
// Pastes unbracketed again, default colours, the screen cleared (the Linux console has no alternate
// screen), the cursor home and shown, the alternate screen left. Fixed bytes, so that a signal's
// handler can write them too.
inline constexpr std::string_view kGiveBackScreen =
    "\x1b[?2004l\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?1049l";

class TerminalSession {
 public:
  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession() { end(); }

  // Takes over the terminal that `inFd` reads from and `outFd` writes to. False, with the reason
  // and nothing changed, when either is no terminal or its modes cannot be set.
  bool begin(int inFd, int outFd, std::string& error);
  // Everything as it was found; what standard error was given meanwhile is written to it.
  void end();

  // Before the process stops: the terminal as it was found (standard error still held back).
  void suspend();
  // After the process continued: raw mode and the alternate screen again; the caller draws
  // everything again.
  void resume();

  // False when the terminal can no longer be written to (it hung up).
  bool write(std::string_view bytes) const;
  // The terminal's size; 80 x 24 when it reports none.
  TerminalSize size() const;

  bool active() const { return active_; }

 private:
  int inFd_ = -1;
  int outFd_ = -1;
  TtyModes modes_;
  HeldStandardError heldStderr_;
  std::optional<CrashRestore> crashRestore_;
  bool active_ = false;
  bool suspended_ = false;
};

}  // namespace zr::frontend::terminal
