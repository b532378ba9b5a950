/*
 * Writes and reads the text form of a recording: a header line, then one line for each event.
 * eventLine and parseEvent are two halves of one format and must change together, field for field
 * and in the same order. parseRecording splits the text into lines, has Words take each one apart,
 * and checks what a single line cannot show, such as the order of events. Errors inside a line
 * travel as LineError and are turned into a message with the line number; a text that merely stops
 * early is accepted and marked incomplete.
 */
#include "frontend/common/recording.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zr::frontend::recording {

namespace {

// Each key takes nine characters, a blank and eight for its text, so this leaves room for a little
// over 7,000 keys.
constexpr std::size_t kMaxLine = 1 << 16;  // a paste of a few thousand keys

// Fills a fixed width from the right, so short values get leading zeros, 5 in two digits being 05,
// and digits beyond the width are dropped.
std::string hex(std::uint64_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
  }
  return text;
}

std::string secondsText(Micros time) {
  // Negative times are written as zero, because the reader accepts no sign.
  time = std::max<Micros>(time, 0);
  std::string micros = std::to_string(time % 1'000'000);
  // Zeros are put before the microseconds to make six digits: 1500 becomes 0.001500, where plain
  // joining would give 0.1500.
  return std::to_string(time / 1'000'000) + '.' + std::string(6 - micros.size(), '0') + micros;
}

std::string checksText(const Checks& checks) {
  return hex(checks.screen, 16) + ' ' + std::to_string(checks.notes) + ' ' +
         hex(checks.noteHash, 16);
}

// Writing and reading both take their words from here, so the two cannot drift apart.
constexpr std::string_view endWord(EndKind kind) {
  switch (kind) {
    case EndKind::finished:
      return "finished";
    case EndKind::ended:
      return "ended";
    case EndKind::usageError:
      return "usage-error";
  }
  return "";
}

// ---- reading ----

struct LineError {
  // A phrase that goes on from "line N: ", so it starts with a verb, as in "is empty".
  std::string what;
};

// The words of one line, read one after another; each read names what it expected.
class Words {
 public:
  // Only a view is kept: the line's text must outlive this object and the words taken from it.
  explicit Words(std::string_view line) : rest_(line) {}

  std::string_view next(std::string_view what) {
    if (rest_.empty()) throw LineError{"ends before its " + std::string(what)};
    const std::size_t end = rest_.find(' ');
    const std::string_view word = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    // Exactly one blank separates words. With two, the second is found at position 0 and the word
    // before it comes out empty.
    if (word.empty()) throw LineError{"has two blanks in a row"};
    return word;
  }
  bool done() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }

  std::uint64_t number(std::string_view what) {
    const std::string_view word = next(what);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked too: 12x
    // would otherwise read as 12. At most 19 digits are taken, and signs are refused.
    if (error != std::errc{} || end != word.data() + word.size() || word.size() > 19) {
      throw LineError{"has '" + std::string(word) + "' where its " + std::string(what) +
                      " should be (a whole number)"};
    }
    return value;
  }

  // Takes a word already cut out, since a key holds three numbers in one word. Exact length and
  // lower case leave each value a single spelling, the one hex() writes.
  std::uint64_t hexNumber(std::string_view word, std::size_t digits, std::string_view what) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (word.size() != digits || error != std::errc{} || end != word.data() + word.size() ||
        word.find_first_of("ABCDEF") != std::string_view::npos) {
      throw LineError{"has '" + std::string(word) + "' where its " + std::string(what) +
                      " should be (" + std::to_string(digits) + " hexadecimal digits)"};
    }
    return value;
  }

  Micros seconds(std::string_view what) {
    const std::string_view word = next(what);
    const std::size_t point = word.find('.');
    std::uint64_t whole = 0;
    std::uint64_t micros = 0;
    const auto readPart = [](std::string_view part, std::uint64_t& value) {
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      return !part.empty() && error == std::errc{} && end == part.data() + part.size();
    };
    // Six decimals make the part from the point on seven characters long. 3.250000 has its point
    // at 1 and a length of 8, and gives 3 and 250000, so 3,250,000. Twelve digits before the point
    // at most keep the result below 10^18, within 64 bits.
    if (point == std::string_view::npos || point > 12 || word.size() - point != 7 ||
        !readPart(word.substr(0, point), whole) || !readPart(word.substr(point + 1), micros)) {
      throw LineError{"has '" + std::string(word) + "' where its " + std::string(what) +
                      " should be (seconds with six decimals)"};
    }
    return static_cast<Micros>(whole * 1'000'000 + micros);
  }

  KeyPress key() {
    const std::string_view word = next("key");
    // The length is tested first, so that the positions of the colons exist: 1b:01:00 has them at
    // 2 and 5.
    if (word.size() != 8 || word[2] != ':' || word[5] != ':') {
      throw LineError{"has '" + std::string(word) +
                      "' where a key should be (character:scan code:shift, in hexadecimal)"};
    }
    return KeyPress{static_cast<std::uint8_t>(hexNumber(word.substr(0, 2), 2, "character")),
                    static_cast<std::uint8_t>(hexNumber(word.substr(3, 2), 2, "scan code")),
                    static_cast<std::uint8_t>(hexNumber(word.substr(6, 2), 2, "shift state"))};
  }

  // The reads must stay in the order in which checksText writes: screen, count of notes, hash of
  // the notes.
  Checks checks() {
    Checks checks;
    checks.screen = hexNumber(next("screen"), 16, "screen");
    checks.notes = number("count of notes");
    checks.noteHash = hexNumber(next("notes"), 16, "notes");
    return checks;
  }

  RunPoint point() {
    RunPoint point;
    point.looks = number("look");
    const std::uint64_t sleeps = number("sleep");
    // Tested before the cast, which would silently cut a larger number to 32 bits.
    if (sleeps > UINT32_MAX) throw LineError{"has a sleep number too large"};
    point.sleeps = static_cast<std::uint32_t>(sleeps);
    return point;
  }

 private:
  std::string_view rest_;
};

// Reads one line without its line break and throws LineError at the first thing that does not fit.
// Only rules that concern the line by itself are checked here; its place among the other events is
// for parseRecording.
Event parseEvent(std::string_view line) {
  Words words(line);
  const std::string_view kind = words.next("kind");
  Event event;
  if (kind == "clock") {
    event.kind = Event::Kind::clock;
    event.time = words.seconds("time of day");
    if (event.time >= kMicrosPerDay) throw LineError{"has a time of day past midnight"};
  } else if (kind == "press" || kind == "paste") {
    event.kind = Event::Kind::press;
    event.paste = kind == "paste";
    event.point = words.point();
    event.time = words.seconds("time");
    const std::string_view state = words.next("wait or busy");
    if (state != "wait" && state != "busy") {
      throw LineError{"has '" + std::string(state) + "' where 'wait' or 'busy' should be"};
    }
    event.point.sleeping = state == "wait";
    // At least one key is needed in either case. A press stops after one, so a second key is
    // caught by the check for leftovers at the end, while a paste reads on to the end of the line.
    do {
      event.presses.push_back(words.key());
    } while (event.paste && !words.done());
  } else if (kind == "woke") {
    event.kind = Event::Kind::woke;
    event.point = words.point();
    event.time = words.seconds("time");
    if (event.point.sleeps == 0) throw LineError{"names sleep 0 (they are counted from 1)"};
  } else if (kind == "key") {
    event.kind = Event::Kind::key;
    // A key line names only its look, with no sleep number, unlike the other events that carry a
    // point.
    event.point.looks = words.number("look");
    event.time = words.seconds("time");
    event.presses.push_back(words.key());
    event.checks = words.checks();
  } else if (kind == "end") {
    event.kind = Event::Kind::end;
    const std::string_view how = words.next("way of ending");
    if (how == endWord(EndKind::finished)) {
      event.end = EndKind::finished;
    } else if (how == endWord(EndKind::ended)) {
      event.end = EndKind::ended;
    } else if (how == endWord(EndKind::usageError)) {
      event.end = EndKind::usageError;
    } else {
      throw LineError{"ends the run in an unknown way '" + std::string(how) + "'"};
    }
    event.point = words.point();
    event.time = words.seconds("time");
    event.checks = words.checks();
  } else if (kind == "polls") {
    event.kind = Event::Kind::polls;
    event.time = words.seconds("batch of empty polls");
  } else {
    throw LineError{"is an unknown event '" + std::string(kind) + "'"};
  }
  // Leftover words are an error for every kind of event, so a line with extra fields is not half
  // understood.
  if (!words.done()) throw LineError{"has more after its end: '" + std::string(words.rest()) + "'"};
  return event;
}

std::string lineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

EndKind endKindOf(ProgramEnd end) {
  switch (end) {
    case ProgramEnd::finished:
      return EndKind::finished;
    case ProgramEnd::ended:
      return EndKind::ended;
    case ProgramEnd::usageError:
      return EndKind::usageError;
  }
  // Reached only by a value outside the enumeration.
  return EndKind::ended;
}

// The version must be a single word: with a blank in it the reader would find more after the
// program's version and refuse the file.
std::string headerLine(std::string_view programVersion) {
  return std::string(kFormatName) + ' ' + std::to_string(kFormatVersion) + " zembo-race " +
         std::string(programVersion) + '\n';
}

// To be read back, a press event must hold exactly one key unless it is a paste, which may hold
// more. A key event without a press makes at(0) throw.
std::string eventLine(const Event& event) {
  const std::string point =
      std::to_string(event.point.looks) + ' ' + std::to_string(event.point.sleeps);
  std::string line;
  switch (event.kind) {
    case Event::Kind::clock:
      line = "clock " + secondsText(event.time);
      break;
    case Event::Kind::press:
      line = std::string(event.paste ? "paste " : "press ") + point + ' ' +
             secondsText(event.time) + (event.point.sleeping ? " wait" : " busy");
      for (const KeyPress& press : event.presses) line += ' ' + keyText(press);
      break;
    case Event::Kind::woke:
      line = "woke " + point + ' ' + secondsText(event.time);
      break;
    case Event::Kind::key:
      line = "key " + std::to_string(event.point.looks) + ' ' + secondsText(event.time) + ' ' +
             keyText(event.presses.at(0)) + ' ' + checksText(event.checks);
      break;
    case Event::Kind::end:
      line = "end " + std::string(endWord(event.end)) + ' ' + point + ' ' +
             secondsText(event.time) + ' ' + checksText(event.checks);
      break;
    case Event::Kind::polls:
      line = "polls " + secondsText(event.time);
      break;
  }
  return line + '\n';
}

// Gives either a recording or an error: the first bad line returns at once, and the events read
// before it are not handed out. Complete means that the last line has its line break and is the
// end of the run.
ReadResult parseRecording(std::string_view text) {
  ReadResult result;
  if (text.empty()) {
    result.error = "empty: not a recording";
    return result;
  }
  if (text.find('\0') != std::string_view::npos) {
    result.error = "holds NUL bytes: not a recording";
    return result;
  }
  Recording recording;
  recording.complete = true;
  int lineNumber = 0;
  int clocks = 0;
  bool batched = false;
  bool ended = false;
  // Points at the copy in lastEvent, not into the list of events, whose elements may move when it
  // grows.
  const Event* last = nullptr;  // the last event that is not a clock reading
  Event lastEvent;
  std::size_t at = 0;
  while (at < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', at);
    const bool whole = end != std::string_view::npos;
    std::string_view line = text.substr(at, whole ? end - at : std::string_view::npos);
    at = whole ? end + 1 : text.size();
    if (!whole) {
      // Cut short in the middle of a line: the events before it are whole.
      recording.complete = false;
      // An unfinished later line is dropped unread, since even its last number may be cut. An
      // unfinished first line goes on, to be reported either as cut off or as no recording.
      if (lineNumber > 1) break;
    }
    if (line.size() > kMaxLine) {
      result.error = lineError(lineNumber, "is too long");
      return result;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on another system
    if (lineNumber == 1) {
      // The comparison goes both ways: the text may stop inside the format's name or somewhere
      // after it.
      if (!whole && (kFormatName.starts_with(line) || line.starts_with(kFormatName))) {
        result.error = "cut off in its first line";
        return result;
      }
      try {
        Words words(line);
        if (words.next("name of the format") != kFormatName) {
          result.error = "line 1: does not name the format: not a recording";
          return result;
        }
        const std::uint64_t version = words.number("format version");
        if (version != static_cast<std::uint64_t>(kFormatVersion)) {
          result.error = "line 1: format version " + std::to_string(version) +
                         ", which this program cannot read (it reads version " +
                         std::to_string(kFormatVersion) + ")";
          return result;
        }
        if (words.next("program") != "zembo-race") throw LineError{"names another program"};
        recording.programVersion = std::string(words.next("program's version"));
        if (!words.done()) throw LineError{"has more after the program's version"};
      } catch (const LineError& error) {
        result.error = lineError(1, error.what);
        return result;
      }
      continue;
    }
    if (line.empty()) {
      result.error = lineError(lineNumber, "is empty");
      return result;
    }
    Event event;
    try {
      event = parseEvent(line);
    } catch (const LineError& error) {
      result.error = lineError(lineNumber, error.what);
      return result;
    }
    event.line = lineNumber;
    // Comes after parsing, so a malformed line behind the end is reported as malformed.
    if (ended) {
      result.error = lineError(lineNumber, "comes after the end of the run");
      return result;
    }
    if (event.kind == Event::Kind::polls) {
      // The batch must come before the first event of the run and only once; clock readings may
      // stand before it.
      if (last != nullptr || batched) {
        result.error = lineError(lineNumber, "gives the batch of empty polls after the run began");
        return result;
      }
      batched = true;
    } else if (event.kind == Event::Kind::clock) {
      if (++clocks > 2) {
        result.error = lineError(lineNumber, "is a third start-up clock reading (there are two)");
        return result;
      }
    } else if (last != nullptr &&
               (event.point.looks < last->point.looks || event.time < last->time)) {
      result.error = lineError(lineNumber, "is out of order: it comes before the event of line " +
                                               std::to_string(last->line));
      return result;
    }
    ended = event.kind == Event::Kind::end;
    // These two carry a time of day and a length, which would make no sense as a moment for the
    // next event to be compared with.
    if (event.kind != Event::Kind::clock && event.kind != Event::Kind::polls) {
      // Copied before the move below, which may leave event without its contents.
      lastEvent = event;
      last = &lastEvent;
    }
    recording.events.push_back(std::move(event));
  }
  // A run that never reached its end is still a usable recording; a header alone gives one with no
  // events.
  if (!ended) recording.complete = false;
  result.recording = std::move(recording);
  return result;
}

ReadResult readRecordingFile(const std::string& path) {
  ReadResult result;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) {
    result.error = error == std::errc::no_such_file_or_directory ? "no such file" : error.message();
    return result;
  }
  // Opening a directory for reading can succeed on some systems, so it is ruled out by name before
  // the stream is tried.
  if (std::filesystem::is_directory(status)) {
    result.error = "is a directory, not a recording";
    return result;
  }
  // Binary mode leaves line ends as they are; the parser itself takes off a carriage return.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.error = std::string("cannot be opened: ") + std::strerror(errno);
    return result;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    result.error = "cannot be read";
    return result;
  }
  return parseRecording(text);
}

// Always eight characters, the length that Words::key insists on.
std::string keyText(const KeyPress& press) {
  return hex(press.character, 2) + ':' + hex(press.scanCode, 2) + ':' + hex(press.shift, 2);
}

std::string runTimeText(Micros time) {
  // Rounding comes before the split, so it can carry into the seconds: 1,999,600 becomes 2000
  // milliseconds and reads 2.000 s, and 1,234,567 reads 1.235 s. The time is expected not to be
  // negative.
  const Micros millis = (time + 500) / 1000;
  std::string fraction = std::to_string(millis % 1000);
  return std::to_string(millis / 1000) + '.' + std::string(3 - fraction.size(), '0') + fraction +
         " s";
}

}  // namespace zr::frontend::recording
