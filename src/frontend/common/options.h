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
  // How the terminal shows the graphics screen: found out by asking the terminal, or chosen.
  // `cells` keeps to character cells (quadrants); `sextants` and `halfblocks` name the cells.
  enum class Graphics { automatic, sixel, kitty, cells, sextants, halfblocks };

  Action action = Action::play;
  FrontEnd frontEnd = FrontEnd::automatic;
  bool fullscreen = false;
  bool sound = false;    // the terminal opens the audio device even over SSH
  int scale = 0;         // window size in steps of 352 x 264 points; 0: chosen for the desktop
  bool verbose = false;  // the libraries' own diagnostics reach standard error too
  Graphics graphics = Graphics::automatic;
  std::string recordPath;  // --record: where this run's recording is written
  std::string replayPath;  // --replay: the recording to play again
  int speed = 1;           // --speed: the replay's clock runs this many times faster
  bool check = false;      // --check: replay in virtual time, no display, and verify
  std::string error;       // what was wrong, for Action::usageError
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMaxSpeed = 64;

// Reads the arguments after the program name.
Options parseOptions(const std::vector<std::string_view>& args);

// The full help (--help) and the short reminder printed after a wrong command line.
std::string helpText(std::string_view program);
std::string usageText(std::string_view program);

}  // namespace zr::frontend
