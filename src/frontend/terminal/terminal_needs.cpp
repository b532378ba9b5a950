/*
 * Judges whether a terminal can show the game and words the reason when it cannot.
 * unfitTerminalHere gathers TERM and the LC_CTYPE locale from the process; unfitTerminal decides
 * from those strings alone. A character set that stays unknown passes, and only a known one other
 * than UTF-8 is refused.
 */
#include "frontend/terminal/terminal_needs.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace zr::frontend::terminal {

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The character set a locale's name carries: "en_US.ISO-8859-1@euro" carries ISO-8859-1.
std::string_view charsetOfName(std::string_view name) {
  // A name without a dot, such as "de_DE", gives an empty set, which unfitTerminal lets pass.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

// "UTF-8", "utf8", "UTF_8" alike.
bool isUtf8(std::string_view charset) {
  std::string plain;
  for (const char c : charset) {
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

}  // namespace

std::optional<std::string> unfitTerminal(const TerminalSurroundings& around) {
  if (around.term == "dumb") {
    return "TERM is dumb; the game needs a terminal that moves its cursor and shows colours";
  }
  // Whole names only: "C.UTF-8" goes on to the character set check below.
  if (around.localeName.empty() || around.localeName == "C" || around.localeName == "POSIX") {
    return std::nullopt;
  }
  const std::string_view charset =
      around.codeset.empty() ? charsetOfName(around.localeName) : around.codeset;
  if (charset.empty() || isUtf8(charset)) return std::nullopt;
  return "the locale's character set is " + std::string(charset) +
         "; the game needs a UTF-8 terminal (a UTF-8 locale, or none)";
}

std::optional<std::string> unfitTerminalHere() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, since the setlocale call below may overwrite the string this one returned.
  const std::string before = current != nullptr ? current : "C";
  std::string name;
  std::string codeset;
  if (const char* set = std::setlocale(LC_CTYPE, "")) {
    name = set;
    // nl_langinfo answers for the current locale, so it is read before the old one is put back.
    codeset = nl_langinfo(CODESET);
  } else {
    // Not installed here: the name asked for still tells the character set meant.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      // In setlocale's own order of precedence; an empty variable counts as unset.
      name = environment(variable);
      if (!name.empty()) break;
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return unfitTerminal({environment("TERM"), name, codeset});
}

}  // namespace zr::frontend::terminal
