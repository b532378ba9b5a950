// The manual page and --help name the same options, so that neither is left behind when an option
// comes or goes.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "frontend/common/options.h"

namespace zr::frontend {
namespace {

std::set<std::string> optionsIn(const std::string& text, const std::regex& option) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

TEST(ManPage, NamesTheOptionsTheHelpNames) {
  std::ifstream file("data/zembo-race.6.in");  // tests run in the source folder
  ASSERT_TRUE(file) << "data/zembo-race.6.in not found";
  std::stringstream page;
  page << file.rdbuf();
  // roff writes an option's dashes as \-\-.
  const std::set<std::string> inPage = optionsIn(page.str(), std::regex(R"(\\-\\-([a-z]+))"));
  const std::set<std::string> inHelp = optionsIn(helpText("zembo-race"), std::regex("--([a-z]+)"));
  for (const std::string& option : inHelp)
    EXPECT_TRUE(inPage.count(option)) << "--" << option << " is missing from the manual page";
  for (const std::string& option : inPage)
    EXPECT_TRUE(inHelp.count(option)) << "the manual page names --" << option << ", --help not";
}

}  // namespace
}  // namespace zr::frontend
