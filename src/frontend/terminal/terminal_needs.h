#pragma once
// What the game needs of a terminal before it takes one over: a terminal that moves its cursor and
// shows colours (not TERM=dumb), writing UTF-8. The locale tells the character set: in the C or
// POSIX locale (no locale set, as often over SSH) nothing is known of it and the game writes UTF-8,
// which nearly every terminal reads; a locale that names another character set (ISO 8859-1,
// KOI8-R ...) is a terminal that would show the game's frames and blocks as rubbish.

#include <optional>
#include <string>
#include <string_view>

namespace zr::frontend::terminal {

struct TerminalSurroundings {
  std::string_view term;        // TERM
  std::string_view localeName;  // of LC_CTYPE, as set or as the environment asks for it
  std::string_view codeset;     // the locale's character set once set; empty when it could not be
};

// Why the game cannot be played there, in one line; none when it can.
std::optional<std::string> unfitTerminal(const TerminalSurroundings& around);

// The same for this process: TERM, and LC_CTYPE as LC_ALL, LC_CTYPE and LANG ask for it (looked up
// with setlocale, then set back as it was).
std::optional<std::string> unfitTerminalHere();

}  // namespace zr::frontend::terminal
