/*
 * Runs unfitTerminal over combinations of terminal type, locale name and character set, and
 * expects either no value or the exact text of the refusal. A dumb type is refused in a UTF-8
 * locale too; otherwise the character set decides.
 */
#include "frontend/terminal/terminal_needs.h"

#include <gtest/gtest.h>

namespace zr::frontend::terminal {
namespace {

TEST(TerminalNeeds, ADumbTerminalOrAnotherCharacterSetIsRefusedInOneLine) {
  struct Case {
    const char* name;
    TerminalSurroundings around;
    const char* refusal;  // nullptr: the game plays
  };
  const char* const kDumb =
      "TERM is dumb; the game needs a terminal that moves its cursor and shows colours";
  const char* const kLatin1 =
      "the locale's character set is ISO-8859-1; the game needs a UTF-8 terminal (a UTF-8 "
      "locale, or none)";
  // The three strings are TERM, the locale's name and the character set reported for it. With an
  // empty set the name decides: en_US.ISO-8859-1 is refused, while fr_FR names no set and passes.
  // The @euro modifier must not reach the message. C and POSIX pass although their reported set is
  // not UTF-8.
  const Case cases[] = {
      {"xterm in a UTF-8 locale", {"xterm-256color", "en_US.UTF-8", "UTF-8"}, nullptr},
      {"no locale set: UTF-8 as always", {"xterm", "C", "ANSI_X3.4-1968"}, nullptr},
      {"the POSIX locale", {"xterm", "POSIX", "ANSI_X3.4-1968"}, nullptr},
      {"nothing known of the locale", {"xterm", "", ""}, nullptr},
      {"C.UTF-8", {"linux", "C.UTF-8", "UTF-8"}, nullptr},
      {"utf8 as glibc names it", {"xterm", "de_DE.utf8", "UTF-8"}, nullptr},
      {"no TERM", {"", "C", "ANSI_X3.4-1968"}, nullptr},
      {"TERM=dumb", {"dumb", "en_US.UTF-8", "UTF-8"}, kDumb},
      {"TERM=dumb in the C locale", {"dumb", "C", "ANSI_X3.4-1968"}, kDumb},
      {"Latin-1 set", {"xterm", "en_US.ISO-8859-1", "ISO-8859-1"}, kLatin1},
      {"Latin-1 asked for, not installed", {"xterm", "en_US.ISO-8859-1", ""}, kLatin1},
      {"Latin-1 with a modifier", {"xterm", "de_DE.ISO-8859-1@euro", ""}, kLatin1},
      {"a locale without a charset in its name", {"xterm", "de_DE", "ISO-8859-1"}, kLatin1},
      {"UTF-8 asked for, not installed", {"xterm", "fr_FR.UTF-8", ""}, nullptr},
      {"a name that says nothing, not installed", {"xterm", "fr_FR", ""}, nullptr},
  };
  for (const Case& c : cases) {
    const auto refusal = unfitTerminal(c.around);
    // A null pointer must not reach the text comparison in the other branch, so acceptance is
    // checked against nullopt.
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, std::nullopt) << c.name;
    } else {
      EXPECT_EQ(refusal, c.refusal) << c.name;
    }
  }
  // A second character set shows that the message quotes the one it was given.
  EXPECT_EQ(unfitTerminal({"xterm", "ru_RU.KOI8-R", "KOI8-R"}),
            "the locale's character set is KOI8-R; the game needs a UTF-8 terminal (a UTF-8 "
            "locale, or none)");
}

}  // namespace
}  // namespace zr::frontend::terminal
