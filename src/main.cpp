// Zembo Race: the program's entry. Reads the platform's options, opens the window and runs the game
// on its own thread.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/options.h"
#include "frontend/common/text_output.h"
#include "frontend/posix/exit_signals.h"
#include "frontend/sdl/window.h"
#include "game/main_loop.h"

#ifndef ZR_VERSION
#define ZR_VERSION "0"
#endif

int main(int argc, char** argv) {
  using zr::frontend::Options;
  // Before any thread starts, so that only the watcher ever sees SIGINT and SIGTERM.
  zr::frontend::blockExitSignals();

  constexpr std::string_view kProgram = "zembo-race";
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const Options options = zr::frontend::parseOptions(args);
  const auto print = [&](const std::string& text) {
    std::string error;
    if (zr::frontend::writeText(stdout, text, error)) return 0;
    std::cerr << kProgram << ": cannot write to standard output: " << error << '\n';
    return 1;
  };
  switch (options.action) {
    case Options::Action::help:
      return print(zr::frontend::helpText(kProgram));
    case Options::Action::version:
      return print(std::string(kProgram) + " " + ZR_VERSION + "\n");
    case Options::Action::usageError:
      std::cerr << kProgram << ": " << options.error << '\n' << zr::frontend::usageText(kProgram);
      return 2;
    case Options::Action::play:
      break;
  }
  if (options.frontEnd == Options::FrontEnd::terminal) {
    std::cerr << kProgram
              << ": the terminal front end is not available yet; run without --terminal to play in "
                 "a window\n";
    return 2;
  }

  zr::frontend::WindowFrontEnd window;
  zr::frontend::ExitSignalWatcher signals(
      [&window](int signal) { window.requestQuit(128 + signal); });
  std::string error;
  const bool opened = window.open({options.fullscreen, options.scale, options.verbose}, error);
  for (const std::string& notice : window.notices())
    std::cerr << kProgram << ": " << notice << '\n';
  if (!opened) {
    std::cerr << kProgram << ": no display available (" << error
              << "); the game needs a window to play in\n";
    return 1;
  }
  return window.run([](zr::Console& console) { zr::game::runProgram(console); }, std::cerr);
}
