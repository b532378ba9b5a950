/*
 * Checks which front end the program starts with, given the option on the command line and what
 * surrounds the process: a display, and whether standard input and output are terminals. The first
 * test runs startFor over a table of options and surroundings. The second takes cases that end in
 * Start::nowhere and checks the message that nowhereReason gives for the same pair of arguments.
 */
#include "frontend/common/front_end_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::frontend {
namespace {

using FrontEnd = Options::FrontEnd;

// Gives the option as a user would type it, for failure messages only.
const char* nameOf(FrontEnd f) {
  switch (f) {
    case FrontEnd::automatic:
      return "no option";
    case FrontEnd::window:
      return "--window";
    case FrontEnd::terminal:
      return "--terminal";
  }
  // Reached only by a value that is no enumerator; with no default case, a compiler can warn when
  // a new one is not handled.
  return "?";
}

TEST(FrontEndChoice, TheOptionElseWhatCanBeOpened) {
  struct Case {
    FrontEnd frontEnd;
    Surroundings around;
    Start start;
  };
  // The three flags are display, input is a terminal, output is a terminal, in that order.
  constexpr Surroundings kDesktop{true, true, true};     // a terminal on a desktop
  constexpr Surroundings kConsole{false, true, true};    // over SSH, a text console
  constexpr Surroundings kLauncher{true, false, false};  // started from a menu, no terminal
  constexpr Surroundings kNothing{false, false, false};  // a service, a pipe
  constexpr Surroundings kOutputToAFile{false, true, false};
  // A terminal start needs both input and output to be terminals, so one of the two is not enough.
  // With --window the display is not consulted: kConsole has none and still gives Start::window.
  const Case cases[] = {
      {FrontEnd::automatic, kDesktop, Start::windowElseTerminal},
      {FrontEnd::automatic, kConsole, Start::terminal},
      {FrontEnd::automatic, kLauncher, Start::window},
      {FrontEnd::automatic, kNothing, Start::nowhere},
      {FrontEnd::automatic, kOutputToAFile, Start::nowhere},
      {FrontEnd::window, kDesktop, Start::window},
      {FrontEnd::window, kConsole, Start::window},  // and the window says why it cannot open
      {FrontEnd::terminal, kDesktop, Start::terminal},
      {FrontEnd::terminal, kConsole, Start::terminal},
      {FrontEnd::terminal, kLauncher, Start::nowhere},
      {FrontEnd::terminal, kOutputToAFile, Start::nowhere},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startFor(c.frontEnd, c.around), c.start)
        << nameOf(c.frontEnd) << ", display " << c.around.display << ", input "
        << c.around.inputIsTerminal << ", output " << c.around.outputIsTerminal;
  }
}

TEST(FrontEndChoice, NowhereSaysWhichIsMissing) {
  struct Case {
    FrontEnd frontEnd;
    Surroundings around;
    std::string reason;
  };
  // The whole text is compared, so a change of wording must be made here too. The first two rows
  // differ only in which stream is missing.
  const Case cases[] = {
      {FrontEnd::automatic,
       {false, false, true},
       "no display to open a window on, and standard input is not a terminal"},
      {FrontEnd::automatic,
       {false, true, false},
       "no display to open a window on, and standard output is not a terminal"},
      {FrontEnd::terminal,
       {true, false, false},
       "--terminal needs a terminal, but standard input and output are not terminals"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nowhereReason(c.frontEnd, c.around), c.reason) << nameOf(c.frontEnd);
  }
}

}  // namespace
}  // namespace zr::frontend
