// The program with --replay FILE --check, as a maintainer runs it: one line and a status for a
// kept recording, one edited by hand, one cut short, and each kind of damaged one; --record to a
// file that cannot be written is refused before anything opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.h"

namespace zr::frontend {
namespace {

const std::string kKept = "tests/recordings/one-player-all-broke.zrr";

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Result {
  int status = -1;
  std::string out;
  std::string errors;
};

Result runProgram(const std::vector<std::string>& args) {
  const std::string outPath = ::testing::TempDir() + "/recording_program_out.txt";
  test::ChildProcess child(ZR_PROGRAM_PATH, args, {{"DISPLAY", std::nullopt}}, outPath);
  Result result;
  result.status = child.wait().value_or(-1);
  result.errors = child.errors();
  result.out = readFile(outPath);
  return result;
}

std::string writeTemp(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The kept recording with one line changed: the first `from` ending a press line becomes `to`.
std::string edited(const std::string& text, const std::string& from, const std::string& to,
                   int& line) {
  std::istringstream in(text);
  std::string out;
  std::string row;
  line = 0;
  for (int number = 1; std::getline(in, row); ++number) {
    if (line == 0 && row.rfind("press ", 0) == 0 && row.size() >= from.size() &&
        row.compare(row.size() - from.size(), from.size(), from) == 0) {
      row.replace(row.size() - from.size(), from.size(), to);
      line = number;
    }
    out += row + '\n';
  }
  return out;
}

TEST(RecordingProgram, AKeptRecordingVerifies) {
  const Result r = runProgram({"--replay", kKept, "--check"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.out.rfind("verified: ", 0), 0U) << r.out;
  EXPECT_NE(r.out.find("; recorded by zembo-race fixture\n"), std::string::npos) << r.out;
}

TEST(RecordingProgram, AKeyEditedByHandDivergesAtThatKey) {
  int line = 0;
  const std::string path =
      writeTemp("edited.zrr", edited(readFile(kKept), "33:00:00", "34:00:00", line));
  ASSERT_NE(line, 0);
  const Result r = runProgram({"--replay", path, "--check"});
  EXPECT_EQ(r.status, 1) << r.out << r.errors;
  // The press wakes the line's wait (the next line); the key is taken on the line after.
  EXPECT_EQ(r.out.rfind("diverged at event " + std::to_string(line + 1) + " (line " +
                            std::to_string(line + 2) + ", ",
                        0),
            0U)
      << r.out;
  EXPECT_NE(r.out.find("the key taken was 34:00:00 where the recorded run took 33:00:00"),
            std::string::npos)
      << r.out;
}

TEST(RecordingProgram, ACutOffRecordingVerifiesUpToWhereItEnds) {
  const std::string text = readFile(kKept);
  const std::string path = writeTemp("cut.zrr", text.substr(0, text.size() * 2 / 3));
  const Result r = runProgram({"--replay", path, "--check"});
  EXPECT_EQ(r.status, 3) << r.out << r.errors;
  EXPECT_EQ(r.out.rfind("verified up to event ", 0), 0U) << r.out;
  EXPECT_NE(r.out.find("; the recording ends there\n"), std::string::npos) << r.out;
}

TEST(RecordingProgram, ADamagedRecordingIsRefusedWithOneLine) {
  const std::string text = readFile(kKept);
  const std::string garbled = text.substr(0, text.find('\n', 200) + 1) + "press ?\n" +
                              text.substr(text.find('\n', 200) + 1);
  struct Case {
    std::string path;
    std::string what;
  };
  const Case cases[] = {
      {writeTemp("garbled.zrr", garbled), ": line "},
      {writeTemp("version.zrr", "zembo-race-recording 7 zembo-race 9\n"),
       ": line 1: format version 7"},
      {writeTemp("order.zrr",
                 "zembo-race-recording 1 zembo-race 9\nwoke 9 1 1.000000\nwoke 3 1 2.000000\n"),
       ": line 3: is out of order"},
      {::testing::TempDir(), ": is a directory, not a recording"},
      {::testing::TempDir() + "/no-such-recording.zrr", ": no such file"},
  };
  for (const Case& c : cases) {
    const Result r = runProgram({"--replay", c.path, "--check"});
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_EQ(r.errors.rfind("zembo-race: " + c.path + ": ", 0), 0U) << r.errors;
    EXPECT_NE(r.errors.find(c.path + c.what), std::string::npos) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    EXPECT_EQ(r.out, "") << c.path;
  }
}

TEST(RecordingProgram, ARecordingThatCannotBeWrittenIsRefusedBeforeAnythingOpens) {
  const std::string path = ::testing::TempDir() + "/no-such-folder/run.zrr";
  // No terminal and no display: had the program gone on, it would have said so instead.
  const Result r = runProgram({"--terminal", "--record", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "zembo-race: cannot write the recording " + path + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zr::frontend
