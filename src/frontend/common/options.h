#pragma once
// The program's few command-line options. They belong to the platform (which front end, the
// window's size); the game itself takes none.

#include <string>
#include <string_view>
#include <vector>

namespace zr::frontend {

struct Options {
  enum class Action { play, help, version, usageError };
  enum class FrontEnd { automatic, window, terminal };

  Action action = Action::play;
  FrontEnd frontEnd = FrontEnd::automatic;
  bool fullscreen = false;
  bool sound = false;    // the terminal opens the audio device even over SSH
  int scale = 0;         // window size in steps of 352 x 264 points; 0: chosen for the desktop
  bool verbose = false;  // the libraries' own diagnostics reach standard error too
  std::string error;     // what was wrong, for Action::usageError
};

inline constexpr int kMaxScale = 16;

// Reads the arguments after the program name.
Options parseOptions(const std::vector<std::string_view>& args);

// The full help (--help) and the short reminder printed after a wrong command line.
std::string helpText(std::string_view program);
std::string usageText(std::string_view program);

}  // namespace zr::frontend
