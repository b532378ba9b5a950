#include "frontend/common/options.h"

#include <charconv>

namespace zr::frontend {

namespace {

Options wrong(std::string message) {
  Options options;
  options.action = Options::Action::usageError;
  options.error = std::move(message);
  return options;
}

bool parseScale(std::string_view text, int& scale) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > kMaxScale) {
    return false;
  }
  scale = value;
  return true;
}

}  // namespace

Options parseOptions(const std::vector<std::string_view>& args) {
  Options options;
  bool help = false;
  bool version = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--window" || arg == "--terminal") {
      const auto chosen =
          arg == "--window" ? Options::FrontEnd::window : Options::FrontEnd::terminal;
      if (options.frontEnd != Options::FrontEnd::automatic && options.frontEnd != chosen) {
        return wrong("--window and --terminal exclude each other");
      }
      options.frontEnd = chosen;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--sound") {
      options.sound = true;
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      std::string_view value;
      if (arg == "--scale") {
        if (i + 1 == args.size()) return wrong("--scale needs a number");
        value = args[++i];
      } else {
        value = arg.substr(8);
      }
      if (!parseScale(value, options.scale)) {
        return wrong("--scale takes a whole number from 1 to " + std::to_string(kMaxScale) +
                     ", not \"" + std::string(value) + "\"");
      }
    } else {
      return wrong("unknown option \"" + std::string(arg) + "\"");
    }
  }
  if (help) {
    options.action = Options::Action::help;
  } else if (version) {
    options.action = Options::Action::version;
  }
  return options;
}

std::string usageText(std::string_view program) {
  const std::string name(program);
  return "usage: " + name +
         " [--window | --terminal] [--fullscreen] [--scale N] [--sound] [--verbose]\n" + "       " +
         name + " --help | --version\n";
}

std::string helpText(std::string_view program) {
  return usageText(program) +
         "\n"
         "Zembo Race: a horse-race betting game for one to four players at one keyboard.\n"
         "With no options it opens a window, or plays in the terminal when no display can\n"
         "be opened.\n"
         "\n"
         "  --window       play in a window (the default)\n"
         "  --terminal     play in the terminal\n"
         "  --fullscreen   start in fullscreen (Alt+Enter switches at any time)\n"
         "  --scale N      open the window N times 352 x 264 (1 to " +
         std::to_string(kMaxScale) +
         ", at most what fits)\n"
         "  --sound        in the terminal over SSH, open the audio device all the same (by\n"
         "                 default the game is silent there: the sound would play on the\n"
         "                 machine the game runs on)\n"
         "  --verbose      let the graphics and sound libraries print their own diagnostics\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Keys: F2 at the menu starts a game, F1 shows the instructions, S switches the\n"
         "sound, Esc ends the program. To leave a game, answer 0 at a question, then press\n"
         "Esc at the menu. In a terminal, which may keep F1, F10 and F11 for itself,\n"
         "Ctrl+Z opens the instructions as F1 does; Ctrl+C is the game's break key (it\n"
         "beeps, the game goes on).\n";
}

}  // namespace zr::frontend
