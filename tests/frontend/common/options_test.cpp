/*
 * Checks how parseOptions turns command-line arguments into an Options value, and that the help
 * text keeps up with the options. Tables of argument lists are parsed one by one: accepted lists
 * are compared field by field, refused ones must give Action::usageError together with a non-empty
 * error. The last test searches the text of helpText for the options and checks that it opens with
 * the text of usageText.
 */
#include "frontend/common/options.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

using Action = Options::Action;
using FrontEnd = Options::FrontEnd;

TEST(Options, AcceptsTheFewThereAre) {
  // The fields after args are the expected result. verbose comes last with a default, so that only
  // the rows about it need to name it.
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    FrontEnd frontEnd;
    bool fullscreen;
    int scale;
    bool verbose = false;
  };
  // A scale of 0 stands for no --scale given. Repeating an option is allowed when it asks for the
  // same thing, and --help wins over --version although it comes second.
  const Case cases[] = {
      {{}, Action::play, FrontEnd::automatic, false, 0},
      {{"--window"}, Action::play, FrontEnd::window, false, 0},
      {{"--terminal"}, Action::play, FrontEnd::terminal, false, 0},
      {{"--fullscreen"}, Action::play, FrontEnd::automatic, true, 0},
      {{"--scale", "2"}, Action::play, FrontEnd::automatic, false, 2},
      {{"--scale=16", "--window", "--fullscreen"}, Action::play, FrontEnd::window, true, 16},
      {{"--window", "--window"}, Action::play, FrontEnd::window, false, 0},
      {{"--help"}, Action::help, FrontEnd::automatic, false, 0},
      {{"--version"}, Action::version, FrontEnd::automatic, false, 0},
      {{"--version", "--help"}, Action::help, FrontEnd::automatic, false, 0},
      {{"--verbose"}, Action::play, FrontEnd::automatic, false, 0, true},
      {{"--fullscreen", "--verbose", "--scale=3"},
       Action::play,
       FrontEnd::automatic,
       true,
       3,
       true},
  };
  for (const Case& c : cases) {
    std::string name;
    // Joins the arguments into one string, so that a failure shows which row it came from.
    for (const auto arg : c.args) name += std::string(arg) + " ";
    const Options options = parseOptions(c.args);
    EXPECT_EQ(options.action, c.action) << name;
    EXPECT_EQ(options.frontEnd, c.frontEnd) << name;
    EXPECT_EQ(options.fullscreen, c.fullscreen) << name;
    EXPECT_EQ(options.scale, c.scale) << name;
    EXPECT_EQ(options.verbose, c.verbose) << name;
  }
}

TEST(Options, RefusesEverythingElse) {
  // The scale runs from 1 to 16, so 0 and 17 are just outside, and the value must be a number to
  // its last character: 2x is refused. Names are matched with their case, a flag such as --verbose
  // takes no value, and stray words are errors.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "2x"},
      {"--scale=-1"},
      {"--scale", ""},
      {"--window", "--terminal"},
      {"-h"},
      {"--fullscreen", "extra"},
      {"--Help"},
      {"--verbose=1"},
      {"-"},
  };
  for (const auto& args : cases) {
    std::string name;
    for (const auto arg : args) name += std::string(arg) + " ";
    const Options options = parseOptions(args);
    EXPECT_EQ(options.action, Action::usageError) << name;
    EXPECT_FALSE(options.error.empty()) << name;
  }
}

TEST(Options, GraphicsRecordAndReplay) {
  using G = Options::Graphics;
  // The defaults are what parseOptions gives when an option is absent, so a row can stop after the
  // last field it is about.
  struct Case {
    std::vector<std::string_view> args;
    G graphics = G::automatic;
    std::string record = {};
    std::string replay = {};
    int speed = 1;
    bool check = false;
  };
  // The joined form lets a value begin with a dash, as in --record=-x. Since --speed=8 is accepted
  // ahead of --replay=r, whether --speed has its --replay can only be judged once all the
  // arguments are read.
  const Case cases[] = {
      {{}},
      {{"--graphics", "sixel"}, G::sixel},
      {{"--graphics=kitty"}, G::kitty},
      {{"--graphics", "cells"}, G::cells},
      {{"--graphics", "sextants"}, G::sextants},
      {{"--graphics=halfblocks"}, G::halfblocks},
      {{"--record", "a game.zrr"}, G::automatic, "a game.zrr"},
      {{"--record=-x"}, G::automatic, "-x"},
      {{"--replay", "r"}, G::automatic, "", "r"},
      {{"--replay", "r", "--speed", "64"}, G::automatic, "", "r", 64},
      {{"--speed=8", "--replay=r"}, G::automatic, "", "r", 8},
      {{"--check", "--replay", "r"}, G::automatic, "", "r", 1, true},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto arg : c.args) name += std::string(arg) + " ";
    const Options options = parseOptions(c.args);
    // Stops the test at the first refused row and prints the parser's own error, since the other
    // fields mean little after a usage error.
    ASSERT_EQ(options.action, Action::play) << name << options.error;
    EXPECT_EQ(options.graphics, c.graphics) << name;
    EXPECT_EQ(options.recordPath, c.record) << name;
    EXPECT_EQ(options.replayPath, c.replay) << name;
    EXPECT_EQ(options.speed, c.speed) << name;
    EXPECT_EQ(options.check, c.check) << name;
  }
  // Speed runs from 1 to 64 in whole numbers. --speed and --check each need --replay and exclude
  // one another, and so do --record and --replay. An empty value counts as missing, and --recordx
  // must not pass as a longer --record.
  const std::vector<std::vector<std::string_view>> wrongs = {
      {"--graphics"},
      {"--graphics", "ascii"},
      {"--graphics="},
      {"--record"},
      {"--record="},
      {"--replay"},
      {"--record", "a", "--replay", "b"},
      {"--check"},
      {"--speed", "2"},
      {"--replay", "r", "--speed", "0"},
      {"--replay", "r", "--speed", "65"},
      {"--replay", "r", "--speed", "1.5"},
      {"--replay", "r", "--check", "--speed", "2"},
      {"--recordx", "a"},
  };
  for (const auto& args : wrongs) {
    std::string name;
    for (const auto arg : args) name += std::string(arg) + " ";
    const Options options = parseOptions(args);
    EXPECT_EQ(options.action, Action::usageError) << name;
    EXPECT_FALSE(options.error.empty()) << name;
  }
}

TEST(Options, UsageNamesEveryOption) {
  const std::string help = helpText("zembo-race");
  // Options that take a value are looked up with their placeholder, so the help has to show that
  // they need one.
  for (const char* option :
       {"--help", "--version", "--window", "--terminal", "--fullscreen", "--scale N", "--sound",
        "--verbose", "--graphics KIND", "--record FILE", "--replay FILE", "--speed N", "--check"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Position 0 means that the help begins with the usage text, not merely that it contains it.
  EXPECT_EQ(help.find(usageText("zembo-race")), 0u);
}

}  // namespace
}  // namespace zr::frontend
