// The recording's text form: every event written and read back as it was, and each kind of damage
// named with its line; a file cut short or without its end is told apart from a damaged one.

#include "frontend/common/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::frontend::recording {
namespace {

const std::string kHeader = "zembo-race-recording 1 zembo-race 1.2.3\n";

Event event(Event::Kind kind, Micros time, RunPoint point = {}) {
  Event e;
  e.kind = kind;
  e.time = time;
  e.point = point;
  return e;
}

// After the clock reading, which is a time of day, the events go forward in both point and run
// time, because parsing refuses events out of order. Keep that when adding one.
std::vector<Event> everyKind() {
  const Event clock = event(Event::Kind::clock, 56'542'517'000);
  Event press = event(Event::Kind::press, 1'234'567, {5028, 1, true});
  press.presses = {{' ', 57, 0}};
  Event paste = event(Event::Kind::press, 2'000'000, {6000, 0, false});
  paste.presses = {{'A', 30, 2}, {'b', 48, 0}};
  paste.paste = true;
  const Event woke = event(Event::Kind::woke, 2'000'001, {6000, 2, false});
  // A key line carries only the first number of its point, so the other two fields must stay 0 and
  // false to read back equal.
  Event key = event(Event::Kind::key, 2'000'002, {6001, 0, false});
  key.presses = {{0, 59, 0}};
  // The first and third checks are written as sixteen hex digits and the second in decimal. Values
  // that fill all 64 bits would show a cut to 32 bits, and the leading 0 a lost zero.
  key.checks = {0x0123456789abcdefULL, 17, 0xfedcba9876543210ULL};
  Event end = event(Event::Kind::end, 9'000'000, {7000, 3, false});
  end.checks = {1, 2, 3};
  end.end = EndKind::ended;
  return {clock, press, paste, woke, key, end};
}

TEST(Recording, EveryEventReadsBackAsItWasWritten) {
  std::string text = headerLine("1.2.3");
  for (const Event& event : everyKind()) text += eventLine(event);
  const ReadResult read = parseRecording(text);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->programVersion, "1.2.3");
  EXPECT_TRUE(read.recording->complete);
  const std::vector<Event> expected = everyKind();
  ASSERT_EQ(read.recording->events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Event got = read.recording->events[i];
    EXPECT_EQ(got.line, static_cast<int>(i) + 2);
    got.line = 0;
    EXPECT_EQ(got, expected[i]) << eventLine(expected[i]);
  }
}

TEST(Recording, LinesAreReadableText) {
  EXPECT_EQ(headerLine("0.1.0"), "zembo-race-recording 1 zembo-race 0.1.0\n");
  const std::vector<Event> events = everyKind();
  // 56'542'517'000 microseconds are 56542.517000 seconds, or 15:42:22.517 as a time of day. Six
  // decimals keep the last microsecond.
  EXPECT_EQ(eventLine(events[0]), "clock 56542.517000\n");
  // A key is three hex bytes: the character, the scan code and the third field. A space is 0x20
  // and scan code 57 is 0x39, hence 20:39:00. The point's true is written as wait, false as busy.
  EXPECT_EQ(eventLine(events[1]), "press 5028 1 1.234567 wait 20:39:00\n");
  EXPECT_EQ(eventLine(events[2]), "paste 6000 0 2.000000 busy 41:1e:02 62:30:00\n");
  EXPECT_EQ(eventLine(events[3]), "woke 6000 2 2.000001\n");
  EXPECT_EQ(eventLine(events[4]),
            "key 6001 2.000002 00:3b:00 0123456789abcdef 17 fedcba9876543210\n");
  EXPECT_EQ(eventLine(events[5]),
            "end ended 7000 3 9.000000 0000000000000001 2 0000000000000003\n");
}

TEST(Recording, LinesEndedTheWindowsWayAreRead) {
  // The carriage return has to be dropped from each line; left in, it would cling to the version
  // and to the time.
  const ReadResult read =
      parseRecording("zembo-race-recording 1 zembo-race 1\r\nclock 1.000000\r\n");
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->events.size(), 1U);
}

TEST(Recording, ACutOffRecordingKeepsItsWholeEvents) {
  const std::string whole = kHeader + "clock 1.000000\npress 3 0 0.100000 busy 20:39:00\n";
  struct Case {
    std::string text;
    std::size_t events;
  };
  // A last line without its newline is dropped, since it may be only part of an event: both "key 4
  // 0.2" and "k" leave the two events before them. A header alone is a recording of no events.
  // With no end event, none of these is complete.
  for (const Case& c :
       {Case{whole, 2}, Case{whole + "key 4 0.2", 2}, Case{whole + "k", 2}, Case{kHeader, 0}}) {
    const ReadResult read = parseRecording(c.text);
    ASSERT_TRUE(read.recording) << c.text << ": " << read.error;
    EXPECT_FALSE(read.recording->complete) << c.text;
    EXPECT_EQ(read.recording->events.size(), c.events) << c.text;
  }
}

TEST(Recording, EachKindOfDamageIsNamedWithItsLine) {
  const std::string clocks = kHeader + "clock 1.000000\nclock 1.000000\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // A cut in the first line is an error, unlike a cut in an event line. 86400 seconds is 24 hours,
  // the first time of day refused. Order is checked on both point and time: one case goes back
  // from look 5 to 4, another moves on to sleep 2 but goes back from 0.5 to 0.4 seconds. The NUL
  // case gives its length, 10, because a string built from the bare literal would stop before the
  // NUL.
  const Case cases[] = {
      {"", "empty: not a recording"},
      {"hello\n", "line 1: does not name the format: not a recording"},
      {"zembo-race-recording 2 zembo-race 9.0\n",
       "line 1: format version 2, which this program cannot read (it reads version 1)"},
      {"zembo-race-recording 1 other 9.0\n", "line 1: names another program"},
      {"zembo-race-recording 1 zembo-race 1.0 more\n", "line 1: has more after the program's"},
      {"zembo-race-rec", "cut off in its first line"},
      {kHeader + "jump 1 2\n", "line 2: is an unknown event 'jump'"},
      {kHeader + "press 1 0 0.5 busy 20:39:00\n", "line 2: has '0.5' where its time should be"},
      {kHeader + "press x 0 0.500000 busy 20:39:00\n", "line 2: has 'x' where its look should be"},
      {kHeader + "press 1 0 0.500000 idle 20:39:00\n", "line 2: has 'idle' where 'wait' or"},
      {kHeader + "press 1 0 0.500000 busy 2039:00\n", "line 2: has '2039:00' where a key"},
      {kHeader + "press 1 0 0.500000 busy 20:3G:00\n", "line 2: has '3G' where its scan code"},
      {kHeader + "press 1 0 0.500000 busy 20:39:00 20:39:00\n", "line 2: has more after its end"},
      {kHeader + "press 1 0 0.500000 busy\n", "line 2: ends before its key"},
      {kHeader + "woke 1 0 0.500000\n", "line 2: names sleep 0"},
      {kHeader + "clock 86400.000000\n", "line 2: has a time of day past midnight"},
      {clocks + "clock 1.000000\n", "line 4: is a third start-up clock reading"},
      {kHeader + "\n", "line 2: is empty"},
      {kHeader + "woke 5 1 0.500000\nwoke 4 1 0.600000\n",
       "line 3: is out of order: it comes before the event of line 2"},
      {kHeader + "woke 5 1 0.500000\nwoke 5 2 0.400000\n", "line 3: is out of order"},
      {kHeader +
           "end finished 1 0 1.000000 0000000000000000 0 0000000000000000\nwoke 5 1 2.000000\n",
       "line 3: comes after the end of the run"},
      {kHeader + "end quit 1 0 1.000000 0000000000000000 0 0000000000000000\n",
       "line 2: ends the run in an unknown way 'quit'"},
      {kHeader + std::string("clock 1.0\0", 10) + "\n", "holds NUL bytes: not a recording"},
  };
  for (const Case& c : cases) {
    const ReadResult read = parseRecording(c.text);
    EXPECT_FALSE(read.recording) << c.text;
    // Searching backwards from position 0 can match only at the start, so an expected error may
    // stop early but must begin the message.
    EXPECT_EQ(read.error.rfind(c.error, 0), 0U) << c.text << "\ngave: " << read.error;
  }
}

TEST(Recording, RunTimesAreGivenInSecondsToTheMillisecond) {
  EXPECT_EQ(runTimeText(0), "0.000 s");
  // 12.345678 seconds rounds to the nearest millisecond, 12.346, where cutting digits off would
  // give 12.345. The next case carries into the whole second.
  EXPECT_EQ(runTimeText(12'345'678), "12.346 s");
  EXPECT_EQ(runTimeText(999'999), "1.000 s");
}

}  // namespace
}  // namespace zr::frontend::recording
