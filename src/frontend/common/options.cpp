/*
 * Walks the arguments once from left to right, filling an Options whose defaults stand for
 * whatever was not given. The first argument it cannot take ends the walk with a fresh Options
 * that carries only the error. How record, replay, check and speed go together is judged after the
 * walk, so their order on the command line does not matter. Help and version are settled last. The
 * usage lines are built once and also open the full help.
 */
#include "frontend/common/options.h"

#include <charconv>
#include <utility>

namespace zr::frontend {

namespace {

// Starts from new Options, so nothing read before the error reaches the caller.
Options wrong(std::string message) {
  Options options;
  options.action = Options::Action::usageError;
  options.error = std::move(message);
  return options;
}

// Accepts 1 to `highest` and leaves `out` alone on failure. from_chars takes no leading space or
// plus sign. With a highest of 16, "16" passes, "0" and "17" fail the range, and "4x" fails
// because the end is not reached.
bool parseWhole(std::string_view text, int highest, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > highest) {
    return false;
  }
  out = value;
  return true;
}

// Names match exactly, capitals included. Automatic is not in the table: it is had only by leaving
// the option out.
bool parseGraphics(std::string_view text, Options::Graphics& out) {
  using G = Options::Graphics;
  static constexpr std::pair<std::string_view, G> kNames[] = {
      {"sixel", G::sixel},       {"kitty", G::kitty},           {"cells", G::cells},
      {"sextants", G::sextants}, {"halfblocks", G::halfblocks},
  };
  for (const auto& [name, value] : kNames) {
    if (text == name) {
      out = value;
      return true;
    }
  }
  return false;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; false when it is missing.
bool optionValue(const std::vector<std::string_view>& args, std::size_t& i, std::string_view name,
                 std::string_view& value) {
  const std::string_view arg = args[i];
  if (arg == name) {
    if (i + 1 == args.size()) return false;
    // Moving `i` on keeps the caller's loop from reading the value as an option. The next argument
    // is taken whatever it looks like, so "--record --check" names a file "--check".
    value = args[++i];
    return true;
  }
  // Relies on isOption having found the '=' right after the name: for "--scale=4" the name has 7
  // characters and the value starts at 8. "--scale=" gives an empty value and still returns true,
  // which leaves the caller to refuse it.
  value = arg.substr(name.size() + 1);
  return true;
}

// Asking for '=' after the name keeps a longer word such as "--scaled" from passing as "--scale".
bool isOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

Options parseOptions(const std::vector<std::string_view>& args) {
  Options options;
  bool help = false;
  bool version = false;
  // Kept apart from options.speed, because "--speed 1" gives the same number as the default.
  bool speedGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--window" || arg == "--terminal") {
      const auto chosen =
          arg == "--window" ? Options::FrontEnd::window : Options::FrontEnd::terminal;
      // Naming the same front end twice is fine; only the other one conflicts.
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
    } else if (isOption(arg, "--scale")) {
      std::string_view value;
      if (!optionValue(args, i, "--scale", value)) return wrong("--scale needs a number");
      // The value goes straight into the options, so when --scale is repeated the last one counts.
      // The 0 that leaves the size to the desktop cannot be typed, as the range starts at 1.
      if (!parseWhole(value, kMaxScale, options.scale)) {
        return wrong("--scale takes a whole number from 1 to " + std::to_string(kMaxScale) +
                     ", not \"" + std::string(value) + "\"");
      }
    } else if (isOption(arg, "--speed")) {
      std::string_view value;
      if (!optionValue(args, i, "--speed", value)) return wrong("--speed needs a number");
      if (!parseWhole(value, kMaxSpeed, options.speed)) {
        return wrong("--speed takes a whole number from 1 to " + std::to_string(kMaxSpeed) +
                     ", not \"" + std::string(value) + "\"");
      }
      speedGiven = true;
    } else if (isOption(arg, "--graphics")) {
      std::string_view value;
      if (!optionValue(args, i, "--graphics", value)) return wrong("--graphics needs a kind");
      if (!parseGraphics(value, options.graphics)) {
        return wrong("--graphics takes sixel, kitty, cells, sextants or halfblocks, not \"" +
                     std::string(value) + "\"");
      }
    } else if (isOption(arg, "--record") || isOption(arg, "--replay")) {
      const bool record = isOption(arg, "--record");
      const std::string_view name = record ? "--record" : "--replay";
      std::string_view value;
      // An empty path is refused here because the checks after the loop read an empty path as "not
      // given".
      if (!optionValue(args, i, name, value) || value.empty()) {
        return wrong(std::string(name) + " needs a file");
      }
      (record ? options.recordPath : options.replayPath) = std::string(value);
    } else if (arg == "--check") {
      options.check = true;
    } else {
      return wrong("unknown option \"" + std::string(arg) + "\"");
    }
  }
  // A request for help or the version is answered even when the other options do not fit together.
  // A malformed or unknown option has already returned its error by now, even beside --help.
  if (!help && !version) {
    if (!options.recordPath.empty() && !options.replayPath.empty()) {
      return wrong("--record and --replay exclude each other");
    }
    // With both --check and --speed but no replay, the message names --check.
    if (options.replayPath.empty() && (options.check || speedGiven)) {
      return wrong(std::string(options.check ? "--check" : "--speed") + " goes with --replay FILE");
    }
    // A replay is certain here if either flag is set, so this is about the two together.
    if (options.check && speedGiven) {
      return wrong("--check replays as fast as it can; --speed is for a replay that is watched");
    }
  }
  // Help wins when both are asked for, in whatever order they came.
  if (help) {
    options.action = Options::Action::help;
  } else if (version) {
    options.action = Options::Action::version;
  }
  return options;
}

// Begins and ends its lines itself, so a caller adds no newline. `name` is a std::string so that
// the literals can be joined to it with +.
std::string usageText(std::string_view program) {
  const std::string name(program);
  return "usage: " + name +
         " [--window | --terminal] [--fullscreen] [--scale N] [--sound] [--verbose]\n" +
         "       [--graphics KIND] [--record FILE | --replay FILE [--speed N | --check]]\n" +
         "       " + name + " --help | --version\n";
}

// The limits for --scale and --speed come from the constants parseOptions checks against, so the
// help follows when they change. Option names and graphics kinds are plain text and have to be
// kept in step by hand.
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
         "  --graphics KIND\n"
         "                 how the terminal draws the race: sixel or kitty (images), cells\n"
         "                 (quadrants), sextants or halfblocks; by default it asks the terminal\n"
         "  --record FILE  play as usual and write a recording of the run to FILE\n"
         "  --replay FILE  play a recording again, at its recorded pace; keys typed meanwhile\n"
         "                 do not reach the game, Esc stops the replay\n"
         "  --speed N      replay N times faster (1 to " +
         std::to_string(kMaxSpeed) +
         "; sound only at 1)\n"
         "  --check        replay without display or sound as fast as possible and say\n"
         "                 whether the recording verifies\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Keys: F2 at the menu starts a game, F1 shows the instructions, S switches the\n"
         "sound, Esc ends the program. To leave a game, answer 0 at a question, then press\n"
         "Esc at the menu. In a terminal, which may keep F1, F10 and F11 for itself,\n"
         "Ctrl+Z opens the instructions as F1 does; Ctrl+C is the game's break key (it\n"
         "beeps, the game goes on); Alt with keypad digits cannot reach it, but the right\n"
         "guillemet (character 175, what Alt+1,7,5 types) starts a game as F2 does.\n";
}

}  // namespace zr::frontend
