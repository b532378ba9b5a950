#include "frontend/common/options.h"

#include <gtest/gtest.h>

namespace zr::frontend {
namespace {

using Action = Options::Action;
using FrontEnd = Options::FrontEnd;

TEST(Options, AcceptsTheFewThereAre) {
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    FrontEnd frontEnd;
    bool fullscreen;
    int scale;
    bool verbose = false;
  };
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

TEST(Options, UsageNamesEveryOption) {
  const std::string help = helpText("zembo-race");
  for (const char* option : {"--help", "--version", "--window", "--terminal", "--fullscreen",
                             "--scale N", "--sound", "--verbose"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.find(usageText("zembo-race")), 0u);
}

}  // namespace
}  // namespace zr::frontend
