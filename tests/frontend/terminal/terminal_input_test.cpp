/*
 * Checks the key presses that TerminalInput makes from a terminal's bytes and their arrival times.
 * Table tests pass through expectCases to decode, which feeds a fresh TerminalInput read by read,
 * gathers typed and pasted presses into one list and ends with a late flush. The paste and
 * deadline tests call feed, takePasted, pasting, flush and deadline themselves, because decode
 * hides which call gave a press. The last tests run seeded random bytes through decode and check
 * rules that hold for whatever comes: what a press may carry, and that the cuts between reads
 * change nothing.
 */
#include "frontend/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <set>

#include "console/cp437.h"
#include "frontend/common/pc_keys.h"

namespace zr {
// Test failures print presses through this. The int braces widen the byte-sized fields, which a
// stream would otherwise write as raw characters, so Enter reads {13, 28, 0}. It sits in namespace
// zr, outside the anonymous one, so that argument-dependent lookup finds it from inside gtest.
std::ostream& operator<<(std::ostream& out, const KeyPress& p) {
  return out << "{" << int{p.character} << ", " << int{p.scanCode} << ", " << int{p.shift} << "}";
}
}  // namespace zr

namespace zr::frontend {
namespace {

using Presses = std::vector<KeyPress>;

// A std::string and not a literal, so that ESC + "[A" concatenates; two literals cannot be added.
const std::string ESC = "\x1b";
constexpr std::uint8_t kShift = shift::leftShift;
constexpr std::uint8_t kCtrl = shift::ctrl;
constexpr std::uint8_t kAlt = shift::alt;
// Times are in microseconds, so 20 * kMs is 20 milliseconds.
constexpr Micros kMs = 1000;

// Keys as the window gives them.
constexpr KeyPress kEnter{13, 28, 0};
constexpr KeyPress kEscKey{27, 1, 0};
// Keys that type nothing carry character 0 and are told apart by scan code alone.
constexpr KeyPress kUp{0, 72, 0};
constexpr KeyPress kDown{0, 80, 0};
// Works on its own copy, so the shared key constants stay without modifiers.
KeyPress withShift(KeyPress p, std::uint8_t state) {
  p.shift = state;
  return p;
}
// Scan codes of F1 to F12, which run in two blocks: f(1) is 59 and f(10) is 68, then f(11) jumps
// to 87 and f(12) is 88. Other values of n name no key here.
KeyPress f(int n) {
  return {0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 76 + n), 0};
}

// One read from the terminal: its bytes and the time they arrived.
struct Read {
  std::string bytes;
  // Left out in most tables, which puts the read at time 0; reads given in one case must not go
  // back in time.
  Micros at = 0;
};

// Writes the reads into failure messages so that a failing random input can be copied into a
// table. Esc [ A at time 0 becomes [t=0 \x1B[A].
std::string shown(const std::vector<Read>& reads) {
  std::string out;
  for (const Read& r : reads) {
    out += "[t=" + std::to_string(r.at) + " ";
    for (const char c : r.bytes) {
      // Without this cast a byte such as 0xC3 could be negative as a char, fail the range test for
      // the wrong reason and print as \xFFFFFFC3.
      const auto b = static_cast<unsigned char>(c);
      // The range starts after the space, so a space prints as \x20 and stays visible at the end
      // of a read.
      if (b >= 0x21 && b <= 0x7E) {
        out += c;
      } else {
        // Four characters and the terminating zero are needed for one escaped byte.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      }
    }
    out += "]";
  }
  return out;
}

void append(Presses& to, const Presses& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Feeds the reads, then lets the input end: whatever still waits on its deadline is resolved.
// Pasted presses count as typed, in their order.
Presses decode(const std::vector<Read>& reads) {
  // One decoder for the whole list: half a character, an open sequence or a CR waiting for its LF
  // must survive from one read to the next.
  TerminalInput input;
  Presses presses;
  Micros last = 0;
  for (const Read& r : reads) {
    // No flush comes between reads, so feed itself has to notice from r.at that an earlier Esc has
    // run out of time.
    append(presses, input.feed(r.bytes, r.at));
    // Typed before pasted is the order of the keys: what feed returns was typed before the paste,
    // and keys that follow the paste in the same read are handed over with it. Swapping the two
    // calls would reorder "c", paste, "b".
    append(presses, input.takePasted());
    last = r.at;
  }
  // One second after the last read is well past the escape timeout, so a lone Esc comes out as a
  // key and a cut sequence is dropped. With no reads at all, this flushes an idle decoder.
  append(presses, input.flush(last + 1'000'000));
  return presses;
}

// The name and the reads both go into the failure message, as several cases share one test.
struct Case {
  const char* name;
  std::vector<Read> reads;
  Presses presses;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT and not ASSERT, so that one failing case does not hide those after it.
    EXPECT_EQ(decode(c.reads), c.presses) << c.name << ": " << shown(c.reads);
  }
}

TEST(TerminalInput, TextGivesTheKeysOfAUsLayout) {
  // Shifted and unshifted characters of one key share its scan code: '1' and '!' are both 2, and
  // Shift is inferred from the character. Literals such as "\xAC" "b" are split in two because a
  // hex escape takes every hex digit that follows, and b is one.
  expectCases({
      {"lower-case letter", {{"s"}}, {{'s', 31, 0}}},
      {"upper-case letter with Shift", {{"S"}}, {{'S', 31, kShift}}},
      {"digits", {{"10"}}, {{'1', 2, 0}, {'0', 11, 0}}},
      {"space", {{" "}}, {{' ', 57, 0}}},
      {"unshifted punctuation",
       {{"-=[];',./`\\"}},
       {{'-', 12, 0},
        {'=', 13, 0},
        {'[', 26, 0},
        {']', 27, 0},
        {';', 39, 0},
        {'\'', 40, 0},
        {',', 51, 0},
        {'.', 52, 0},
        {'/', 53, 0},
        {'`', 41, 0},
        {'\\', 43, 0}}},
      {"shifted punctuation",
       {{"!@#$%^&*()_+{}:\"<>?~|"}},
       {{'!', 2, kShift},  {'@', 3, kShift},  {'#', 4, kShift},  {'$', 5, kShift},
        {'%', 6, kShift},  {'^', 7, kShift},  {'&', 8, kShift},  {'*', 9, kShift},
        {'(', 10, kShift}, {')', 11, kShift}, {'_', 12, kShift}, {'+', 13, kShift},
        {'{', 26, kShift}, {'}', 27, kShift}, {':', 39, kShift}, {'"', 40, kShift},
        {'<', 51, kShift}, {'>', 52, kShift}, {'?', 53, kShift}, {'~', 41, kShift},
        {'|', 43, kShift}}},
      {"a word", {{"Via"}}, {{'V', 47, kShift}, {'i', 23, 0}, {'a', 30, 0}}},
      // A US layout has no key for these: they come as text with no key of its own, as an input
      // method's text does in the window.
      {"accented letters",
       {{"\xC3\xA8\xC3\xA9\xC3\xA0\xC3\xB9\xC3\xB2\xC3\xAC"}},
       {{138, 0, 0}, {130, 0, 0}, {133, 0, 0}, {151, 0, 0}, {149, 0, 0}, {141, 0, 0}}},
      {"two-byte symbol", {{"\xC2\xBD"}}, {{171, 0, 0}}},
      {"three-byte symbol", {{"\xE2\x89\xA5"}}, {{242, 0, 0}}},
      {"arrow glyph is code 26", {{"\xE2\x86\x92"}}, {{26, 0, 0}}},
      {"character code page 437 lacks is dropped",
       {{"a\xE2\x82\xAC"
         "b"}},
       {{'a', 30, 0}, {'b', 48, 0}}},
      // A letter the code page lacks is its nearest letter, typed with that letter's key.
      {"letters the code page lacks",
       {{"\xC5\x81\xC3\xB8\xC3\xA9"}},
       {{'L', 38, kShift}, {'o', 24, 0}, {130, 0, 0}}},
      {"four-byte character is dropped",
       {{"\xF0\x9F\x98\x80"
         "a"}},
       {{'a', 30, 0}}},
  });
}

// The lead byte's bits have to be kept between calls to feed. 0xC3 then 0xA8 is 3 * 64 + 0x28 =
// U+00E8, code 138; 0xE2 0x89 0xA5 is U+2265, code 242.
TEST(TerminalInput, Utf8SplitAcrossReadsIsOneCharacter) {
  expectCases({
      {"two bytes in two reads", {{"\xC3", 0}, {"\xA8", 2 * kMs}}, {{138, 0, 0}}},
      {"three bytes in three reads",
       {{"\xE2", 0}, {"\x89", kMs}, {"\xA5", 2 * kMs}},
       {{242, 0, 0}}},
      // A character waits for its next byte however long it takes: no timeout cuts it.
      {"two bytes a second apart", {{"\xC3", 0}, {"\xA9", 1000 * kMs}}, {{130, 0, 0}}},
  });
}

// A byte that cuts a character short is read again as the start of something new: 0xC3 then a
// still types the a, and 0xC3 before Esc [ A still gives Up. Overlong forms must not be decoded,
// or 0xC0 0xAF would type a slash and 0xC1 0x81 an A. 0xED 0xA0 0x80 would be U+D800, and 0xF4
// 0x90 0x80 0x80 would be U+110000.
TEST(TerminalInput, InvalidUtf8IsDroppedAndTheTextAroundItKept) {
  expectCases({
      {"stray continuation byte",
       {{"\x80"
         "a"}},
       {{'a', 30, 0}}},
      {"lead byte cut short by ASCII",
       {{"\xC3"
         "a"}},
       {{'a', 30, 0}}},
      {"lead byte cut short by a lead byte", {{"\xC3\xC3\xA9"}}, {{130, 0, 0}}},
      {"three-byte character cut after two",
       {{"\xE2\x89"
         "b"}},
       {{'b', 48, 0}}},
      {"overlong slash",
       {{"\xC0\xAF\xE0\x80\xAF"
         "a"}},
       {{'a', 30, 0}}},
      {"overlong letter", {{"\xC1\x81"}}, {}},
      {"surrogate",
       {{"\xED\xA0\x80"
         "a"}},
       {{'a', 30, 0}}},
      {"beyond U+10FFFF", {{"\xF4\x90\x80\x80"}}, {}},
      {"bytes never in UTF-8",
       {{"\xFE\xFF\xF8"
         "a"}},
       {{'a', 30, 0}}},
      {"lead byte cut short by Esc", {{"\xC3" + ESC + "[A"}}, {kUp}},
  });
}

TEST(TerminalInput, ControlBytesAreTheirKeys) {
  // An LF is swallowed just when the byte before it was a CR, even one from an earlier read; an a
  // in between ends that, so CR a LF has two Enters. Control letters keep their code and take the
  // letter's scan code, except 0x03, which becomes character 0 with scan code 70. The zero byte is
  // built with std::string(1, '\0') since a literal would end at it and give an empty read.
  expectCases({
      {"Enter as carriage return", {{"\r"}}, {kEnter}},
      {"Enter as line feed", {{"\n"}}, {kEnter}},
      {"CR LF is one Enter", {{"\r\n"}}, {kEnter}},
      {"CR LF split across reads", {{"\r", 0}, {"\n", kMs}}, {kEnter}},
      {"two CRs", {{"\r\r"}}, {kEnter, kEnter}},
      {"two LFs", {{"\n\n"}}, {kEnter, kEnter}},
      {"LF CR", {{"\n\r"}}, {kEnter, kEnter}},
      {"LF after a key after CR", {{"\ra\n"}}, {kEnter, {'a', 30, 0}, kEnter}},
      {"Backspace as DEL", {{"\x7f"}}, {{8, 14, 0}}},
      {"Backspace as BS", {{"\b"}}, {{8, 14, 0}}},
      {"Tab", {{"\t"}}, {{9, 15, 0}}},
      {"Ctrl+A", {{"\x01"}}, {{1, 30, kCtrl}}},
      {"Ctrl+S", {{"\x13"}}, {{19, 31, kCtrl}}},
      {"Ctrl+Q", {{"\x11"}}, {{17, 16, kCtrl}}},
      {"Ctrl+Z opens the instructions, as F1", {{"\x1a"}}, {{26, 44, kCtrl}}},
      {"Ctrl+C is the break key", {{"\x03"}}, {{0, 70, kCtrl}}},
      {"Ctrl+2", {{std::string(1, '\0')}}, {{0, 3, kCtrl}}},
      {"Ctrl+backslash", {{"\x1c"}}, {{28, 43, kCtrl}}},
      {"Ctrl+]", {{"\x1d"}}, {{29, 27, kCtrl}}},
      {"Ctrl+6", {{"\x1e"}}, {{30, 7, kCtrl}}},
      {"Ctrl+-", {{"\x1f"}}, {{31, 12, kCtrl}}},
  });
}

TEST(TerminalInput, EscAloneIsEscOnlyAfterItsTimeout) {
  // These cases place the timeout: 20 ms after Esc the [A still belongs to it, 60 ms after it does
  // not. Late bytes are typed as themselves, so [ and A come as two keys after the Esc.
  expectCases({
      {"Esc and nothing after", {{ESC, 0}}, {kEscKey}},
      {"Esc then [A within the timeout is Up", {{ESC, 0}, {"[A", 20 * kMs}}, {kUp}},
      {"Esc then [A after the timeout is Esc and typed text",
       {{ESC, 0}, {"[A", 60 * kMs}},
       {kEscKey, {'[', 26, 0}, {'A', 30, kShift}}},
      {"two Esc presses apart", {{ESC, 0}, {ESC, 300 * kMs}}, {kEscKey, kEscKey}},
      {"Esc then a letter after the timeout", {{ESC, 0}, {"s", 60 * kMs}}, {kEscKey, {'s', 31, 0}}},
      {"Esc then a character after the timeout",
       {{ESC, 0}, {"\xC3\xA8", 60 * kMs}},
       {kEscKey, {138, 0, 0}}},
  });
}

TEST(TerminalInput, EscBeforeAKeyIsAltHeldWithIt) {
  // Alt clears the character and keeps the scan code, so Esc s is {0, 31}. With Alt, Ctrl+C is the
  // plain C key, 46, and not the break key. A second Esc has to wait for what follows: [A makes
  // the pair Alt+Up, while x makes it Alt+Esc and then a plain x. A dropped Alt character uses up
  // its Alt, so the next a is unmodified.
  expectCases({
      {"Alt+letter", {{ESC + "s"}}, {{0, 31, kAlt}}},
      {"Alt+Shift+letter", {{ESC + "S"}}, {{0, 31, kAlt | kShift}}},
      {"Alt+digit", {{ESC + "1"}}, {{0, 2, kAlt}}},
      {"Alt+letter in two reads", {{ESC, 0}, {"x", 10 * kMs}}, {{0, 45, kAlt}}},
      {"Alt+Backspace", {{ESC + "\x7f"}}, {{0, 14, kAlt}}},
      {"Alt+Enter", {{ESC + "\r"}}, {{0, 28, kAlt}}},
      {"Alt+Enter as CR LF", {{ESC + "\r\n"}}, {{0, 28, kAlt}}},
      {"Alt+Tab", {{ESC + "\t"}}, {{0, 15, kAlt}}},
      {"Ctrl+Alt+letter", {{ESC + "\x01"}}, {{0, 30, kCtrl | kAlt}}},
      {"Ctrl+Alt+C is no break", {{ESC + "\x03"}}, {{0, 46, kCtrl | kAlt}}},
      {"Alt+Esc", {{ESC + ESC}}, {{0, 1, kAlt}}},
      {"Alt+Esc then a letter", {{ESC + ESC + "x"}}, {{0, 1, kAlt}, {'x', 45, 0}}},
      {"Alt with a character a US layout lacks is dropped",
       {{ESC + "\xC3\xA8"
               "a"}},
       {{'a', 30, 0}}},
      {"Alt+Up as Esc before a sequence", {{ESC + ESC + "[A"}}, {{0, 72, kAlt}}},
      {"Alt+F1 as Esc before SS3", {{ESC + ESC + "OP"}}, {{0, 59, kAlt}}},
      {"Alt+F1 as Esc before the Linux form", {{ESC + ESC + "[[A"}}, {{0, 59, kAlt}}},
      {"Alt before a sequence, split",
       {{ESC, 0}, {ESC + "[", 5 * kMs}, {"B", 10 * kMs}},
       {{0, 80, kAlt}}},
  });
}

TEST(TerminalInput, CursorAndEditingKeys) {
  // Terminals spell one key in several ways, and each spelling must give the same press: Home is
  // [H, OH, [1~ or [7~, all scan code 71. Keypad Enter equals the main Enter. Shift+Tab carries
  // character 0, whereas Tab alone carries 9.
  expectCases({
      {"CSI arrows",
       {{ESC + "[A" + ESC + "[B" + ESC + "[C" + ESC + "[D"}},
       {kUp, kDown, {0, 77, 0}, {0, 75, 0}}},
      {"SS3 arrows",
       {{ESC + "OA" + ESC + "OB" + ESC + "OC" + ESC + "OD"}},
       {kUp, kDown, {0, 77, 0}, {0, 75, 0}}},
      {"Home and End, CSI", {{ESC + "[H" + ESC + "[F"}}, {{0, 71, 0}, {0, 79, 0}}},
      {"Home and End, SS3", {{ESC + "OH" + ESC + "OF"}}, {{0, 71, 0}, {0, 79, 0}}},
      {"Home and End, VT220", {{ESC + "[1~" + ESC + "[4~"}}, {{0, 71, 0}, {0, 79, 0}}},
      {"Home and End, rxvt", {{ESC + "[7~" + ESC + "[8~"}}, {{0, 71, 0}, {0, 79, 0}}},
      {"Insert and Delete", {{ESC + "[2~" + ESC + "[3~"}}, {{0, 82, 0}, {0, 83, 0}}},
      {"Page Up and Page Down", {{ESC + "[5~" + ESC + "[6~"}}, {{0, 73, 0}, {0, 81, 0}}},
      {"keypad 5", {{ESC + "[E" + ESC + "OE"}}, {{0, 76, 0}, {0, 76, 0}}},
      {"keypad Enter", {{ESC + "OM"}}, {kEnter}},
      {"Shift+Tab", {{ESC + "[Z"}}, {{0, 15, kShift}}},
  });
}

TEST(TerminalInput, FunctionKeys) {
  // The VT220 numbers have gaps, so they cannot be turned into keys by one offset: F5 is 15 but F6
  // is 17, and F10 is 21 but F11 is 23. In the Linux form the second [ would by itself be a valid
  // final byte; it has to be taken as a prefix, or the letter after it would be typed.
  expectCases({
      {"F1-F4, SS3",
       {{ESC + "OP" + ESC + "OQ" + ESC + "OR" + ESC + "OS"}},
       {f(1), f(2), f(3), f(4)}},
      {"F1-F5, VT220",
       {{ESC + "[11~" + ESC + "[12~" + ESC + "[13~" + ESC + "[14~" + ESC + "[15~"}},
       {f(1), f(2), f(3), f(4), f(5)}},
      {"F6-F10",
       {{ESC + "[17~" + ESC + "[18~" + ESC + "[19~" + ESC + "[20~" + ESC + "[21~"}},
       {f(6), f(7), f(8), f(9), f(10)}},
      {"F11 and F12", {{ESC + "[23~" + ESC + "[24~"}}, {{0, 87, 0}, {0, 88, 0}}},
      {"F1-F5, Linux console",
       {{ESC + "[[A" + ESC + "[[B" + ESC + "[[C" + ESC + "[[D" + ESC + "[[E"}},
       {f(1), f(2), f(3), f(4), f(5)}},
  });
}

TEST(TerminalInput, ModifierParametersGiveTheShiftState) {
  // The modifier parameter is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 5 is
  // Ctrl, 8 is all three PC modifiers, and 9 is Meta alone, which leaves the key bare. Alt given
  // twice is still one Alt. In rxvt's forms the ending tells the modifier: a lower-case letter is
  // Shift after [ but Ctrl after O, and ^, $ and @ stand in place of ~.
  expectCases({
      {"Shift+Up", {{ESC + "[1;2A"}}, {withShift(kUp, kShift)}},
      {"Alt+Left", {{ESC + "[1;3D"}}, {{0, 75, kAlt}}},
      {"Ctrl+Up", {{ESC + "[1;5A"}}, {withShift(kUp, kCtrl)}},
      {"Ctrl+Alt+Shift+Right", {{ESC + "[1;8C"}}, {{0, 77, kShift | kAlt | kCtrl}}},
      {"Meta is no PC key", {{ESC + "[1;9A"}}, {kUp}},
      {"Ctrl+F1, CSI", {{ESC + "[1;5P"}}, {withShift(f(1), kCtrl)}},
      {"Shift+F1, old xterm SS3", {{ESC + "O2P"}}, {withShift(f(1), kShift)}},
      {"Ctrl+F3, SS3 with two parameters", {{ESC + "O1;5R"}}, {withShift(f(3), kCtrl)}},
      {"Shift+F5", {{ESC + "[15;2~"}}, {withShift(f(5), kShift)}},
      {"Ctrl+F12", {{ESC + "[24;5~"}}, {{0, 88, kCtrl}}},
      {"Alt+Delete", {{ESC + "[3;3~"}}, {{0, 83, kAlt}}},
      {"Ctrl+Home", {{ESC + "[1;5H"}}, {{0, 71, kCtrl}}},
      {"Ctrl+keypad Enter", {{ESC + "O5M"}}, {{10, 28, kCtrl}}},
      {"Alt from the parameter and from Esc", {{ESC + ESC + "[1;3A"}}, {{0, 72, kAlt}}},
      {"sub-parameters left out", {{ESC + "[1;5:1A"}}, {withShift(kUp, kCtrl)}},
      {"rxvt Shift+Up", {{ESC + "[a"}}, {withShift(kUp, kShift)}},
      {"rxvt Ctrl+Up", {{ESC + "Oa"}}, {withShift(kUp, kCtrl)}},
      {"rxvt Ctrl+Insert", {{ESC + "[2^"}}, {{0, 82, kCtrl}}},
      {"rxvt Shift+Delete", {{ESC + "[3$"}}, {{0, 83, kShift}}},
      {"rxvt Ctrl+Shift+Page Up", {{ESC + "[5@"}}, {{0, 73, kCtrl | kShift}}},
  });
}

TEST(TerminalInput, SequencesSplitAcrossReadsWithinTheTimeout) {
  // The wait starts anew with each byte, so the gaps count and not the total: the byte-at-a-time
  // case takes 40 ms in steps of 10.
  expectCases({
      {"CSI in two reads", {{ESC + "[1;", 0}, {"5A", 5 * kMs}}, {withShift(kUp, kCtrl)}},
      {"CSI a byte at a time",
       {{ESC, 0}, {"[", 10 * kMs}, {"1", 20 * kMs}, {"5", 30 * kMs}, {"~", 40 * kMs}},
       {f(5)}},
      {"SS3 in two reads", {{ESC + "O", 0}, {"P", 10 * kMs}}, {f(1)}},
      {"Linux form in two reads", {{ESC + "[", 0}, {"[B", 10 * kMs}}, {f(2)}},
  });
}

TEST(TerminalInput, CutOrUnknownSequencesAreDroppedNeverTyped) {
  // A sequence that means no key must be consumed up to its final byte, or its tail would appear
  // as typed text: after forty digits and ~, just the x is typed. A byte that cannot belong to a
  // sequence ends it and then counts for itself, as 0x03 and è do here. The cursor report ends in
  // R, as F3 does, yet must not give F3.
  expectCases({
      {"CSI cut by the timeout", {{ESC + "[1;5", 0}}, {}},
      {"Esc [ alone", {{ESC + "[", 0}}, {}},
      {"Esc O alone", {{ESC + "O", 0}}, {}},
      {"Linux form cut", {{ESC + "[[", 0}}, {}},
      {"Alt before a cut sequence", {{ESC + ESC + "[", 0}}, {}},
      // After the timeout the rest can only be read as keys typed after the cut.
      {"the rest of a cut sequence is new input",
       {{ESC + "[1;", 0}, {"5A", 100 * kMs}},
       {{'5', 6, 0}, {'A', 30, kShift}}},
      {"unknown VT220 key", {{ESC + "[99~" + "a"}}, {{'a', 30, 0}}},
      {"unknown final byte", {{ESC + "[1;5X" + ESC + "[x" + ESC + "Ox"}}, {}},
      {"unknown Linux form", {{ESC + "[[Z" + "b"}}, {{'b', 48, 0}}},
      {"modifier out of range", {{ESC + "[1;99A" + ESC + "[1;0;5A"}}, {}},
      {"number too long", {{ESC + "[12345~"}}, {}},
      {"sequence too long", {{ESC + "[" + std::string(40, '1') + "~" + "x"}}, {{'x', 45, 0}}},
      {"terminal's answer to a query", {{ESC + "[?1;2c" + ESC + "[>0;276;0c"}}, {}},
      {"cursor position report", {{ESC + "[12;40R"}}, {}},
      {"focus in and out", {{ESC + "[I" + ESC + "[O"}}, {}},
      {"key protocol reports", {{ESC + "[97;5u" + ESC + "[27;5;13~"}}, {}},
      {"intermediate byte", {{ESC + "[1 q"}}, {}},
      {"Esc inside a sequence starts a new one", {{ESC + "[1;" + ESC + "[B"}}, {kDown}},
      {"control byte cuts a sequence short and counts", {{ESC + "[1\x03"}}, {{0, 70, kCtrl}}},
      {"UTF-8 cuts a sequence short and counts", {{ESC + "[1\xC3\xA8"}}, {{138, 0, 0}}},
  });
}

TEST(TerminalInput, MouseReportsAreDropped) {
  // An X10 report has no final byte after its M: exactly three raw bytes follow. They are counted
  // as bytes and not as UTF-8, so 0xE0 0xC3 0xA8 is a whole report and the a after it is typed. If
  // the timeout cuts the report, the count is forgotten and a later a is a key.
  expectCases({
      {"SGR press and release", {{ESC + "[<0;10;5M" + ESC + "[<0;10;5m" + "a"}}, {{'a', 30, 0}}},
      {"X10", {{ESC + "[M !!" + "a"}}, {{'a', 30, 0}}},
      {"X10 far from the corner", {{ESC + "[M\xE0\xC3\xA8" + "a"}}, {{'a', 30, 0}}},
      {"X10 split across reads", {{ESC + "[M ", 0}, {"!!a", 5 * kMs}}, {{'a', 30, 0}}},
      {"X10 cut by the timeout", {{ESC + "[M ", 0}, {"a", 100 * kMs}}, {{'a', 30, 0}}},
      {"urxvt", {{ESC + "[32;10;5M"}}, {}},
  });
}

TEST(TerminalInput, BracketedPasteIsTypedText) {
  // Pasted text follows the rules of typed text, with CR LF as one Enter; the brackets themselves
  // leave no press.
  expectCases({
      {"pasted line",
       {{ESC + "[200~" + "Ciao\r\n" + ESC + "[201~"}},
       {{'C', 46, kShift}, {'i', 23, 0}, {'a', 30, 0}, {'o', 24, 0}, kEnter}},
      {"pasted accented letter", {{ESC + "[200~" + "\xC3\xA8" + ESC + "[201~"}}, {{138, 0, 0}}},
  });
}

// The presses between the brackets are kept apart for the paste rule, read by read; the brackets
// are no keys.
TEST(TerminalInput, APasteIsKeptApartFromTheTypedKeys) {
  // One read and what must be seen right after it: typed is feed's own result, pasted is what
  // takePasted hands over, and pasting tells whether the paste is still open.
  struct Feed {
    std::string bytes;
    Presses typed;
    Presses pasted;
    bool pasting;
  };
  const KeyPress a{'a', 30, 0}, b{'b', 48, 0}, c{'c', 46, 0}, d{'d', 32, 0};
  struct PasteCase {
    const char* name;
    std::vector<Feed> feeds;
  };
  const std::string open = ESC + "[200~", close = ESC + "[201~";
  // The split bracket shows when the state turns: after Esc [20 nothing is open yet, 0~ opens the
  // paste, Esc [2 leaves it open and 01~ closes it. The b after that still goes with the paste,
  // because it shares the read that closed it.
  const PasteCase cases[] = {
      {"one read", {{open + "ab\r" + close, {}, {a, b, kEnter}, false}}},
      {"typed before it", {{"c" + open + "ab" + close, {c}, {a, b}, false}}},
      {"typed after it in the same read goes with it, in order",
       {{open + "a" + close + "b", {}, {a, b}, false}}},
      {"over three reads",
       {{"d" + open + "a", {d}, {a}, true}, {"b", {}, {b}, true}, {"c" + close, {}, {c}, false}}},
      {"the bracket itself split",
       {{ESC + "[20", {}, {}, false},
        {"0~a", {}, {a}, true},
        {ESC + "[2", {}, {}, true},
        {"01~b", {}, {b}, false}}},
  };
  for (const PasteCase& k : cases) {
    // Kept for all reads of a case, since an open paste spans them; every read is at time 0, so no
    // timeout interferes.
    TerminalInput input;
    int n = 0;
    for (const Feed& f : k.feeds) {
      EXPECT_EQ(input.feed(f.bytes, 0), f.typed) << k.name << ", read " << n;
      EXPECT_EQ(input.takePasted(), f.pasted) << k.name << ", read " << n;
      EXPECT_EQ(input.pasting(), f.pasting) << k.name << ", read " << n;
      // The first call emptied the store; presses left in it would be handed over again with the
      // next read.
      EXPECT_EQ(input.takePasted(), Presses{}) << k.name << ": taken once";
      ++n;
    }
  }
}

// A fuzz finding: the keys after a paste's end go with the paste when they come in its read, and
// are typed when they come in the next; either way they come in the same order.
TEST(TerminalInput, WhereAReadEndsAroundAPasteChangesNoPress) {
  // After the paste, 0xB4 cuts the Esc [ short and is dropped, so 200 is typed instead of being
  // taken as a parameter. The literal is split after \xB4 because the digits would join the hex
  // escape.
  const std::string bytes =
      ESC + "[200~Ciao\r\n" + ESC + "[201~" + ESC + "[\xB4" + "200\x07\xC3\xA8" + ESC + "[20~";
  const Presses whole = decode({{bytes, 0}});
  EXPECT_EQ(whole.size(), 11u) << "C i a o Enter, 2 0 0, Ctrl+G, è, F9";
  // Tries each cut that leaves both halves non-empty, so some fall inside a bracket, between CR
  // and LF, and inside è. Both reads are at time 0, so no sequence expires at the cut.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    const std::vector<Read> reads = {{bytes.substr(0, cut), 0}, {bytes.substr(cut), 0}};
    EXPECT_EQ(decode(reads), whole) << shown(reads);
  }
}

TEST(TerminalInput, DeadlineIsTheTimeoutAfterTheLastByte) {
  TerminalInput input;
  EXPECT_EQ(input.feed(ESC, 1000), Presses{});
  ASSERT_EQ(input.deadline(), 1000 + TerminalInput::kEscapeTimeout);
  EXPECT_EQ(input.feed("[1", 3000), Presses{});
  // The second read moved the deadline from 1000 to 3000 plus the timeout; Esc's own time no
  // longer counts.
  ASSERT_EQ(input.deadline(), 3000 + TerminalInput::kEscapeTimeout);
  // One microsecond early gives nothing and must leave the deadline as it was; the deadline itself
  // already counts as expired.
  EXPECT_EQ(input.flush(3000 + TerminalInput::kEscapeTimeout - 1), Presses{});
  EXPECT_EQ(input.deadline(), 3000 + TerminalInput::kEscapeTimeout);
  EXPECT_EQ(input.flush(3000 + TerminalInput::kEscapeTimeout), Presses{});  // cut: dropped
  EXPECT_EQ(input.deadline(), std::nullopt);
}

TEST(TerminalInput, EscWaitsUntilItsDeadlineAndComesOnce) {
  TerminalInput input;
  EXPECT_EQ(input.feed(ESC, 0), Presses{});
  // Dereferencing is valid here because an Esc is waiting; with nothing pending, deadline returns
  // no value.
  const Micros due = *input.deadline();
  EXPECT_EQ(input.flush(due - 1), Presses{});
  EXPECT_EQ(input.flush(due), Presses{kEscKey});
  EXPECT_EQ(input.flush(due + 1), Presses{});
  EXPECT_EQ(input.deadline(), std::nullopt);
  // An empty read changes nothing pending, and neither does it move the deadline.
  EXPECT_EQ(input.feed(ESC, 100 * kMs), Presses{});
  EXPECT_EQ(input.feed("", 110 * kMs), Presses{});
  // Counted from the Esc at 100 ms, not from the empty read at 110 ms.
  EXPECT_EQ(input.deadline(), 100 * kMs + TerminalInput::kEscapeTimeout);
}

TEST(TerminalInput, NothingWaitsOnTimeOutsideAnEscape) {
  struct Step {
    const char* name;
    std::string bytes;
  };
  // In the third step the Esc has already been settled as Alt by the byte after it, so what
  // remains is an unfinished character, which has no time limit.
  const Step steps[] = {
      {"text", "abc"},
      {"a character waiting for its next byte", "\xC3"},
      {"Alt with a character waiting for its next byte", ESC + "\xE2\x82"},
      {"a whole sequence", ESC + "[A"},
  };
  for (const Step& s : steps) {
    TerminalInput input;
    input.feed(s.bytes, 0);
    EXPECT_EQ(input.deadline(), std::nullopt) << s.name;
  }
}

// Bytes a terminal's input is made of, weighted towards the ones that start and shape sequences.
std::string randomInput(std::mt19937& random) {
  // Repeats are the weights: Esc, [ and O stand in it three times, so each is picked three times
  // as often as a character that stands once.
  static const std::string kInteresting =
      ESC + ESC + ESC + "[[[OOO;;0123456789~~ABCDPQRSHFEMZabcdu$^@<?\r\n\x7f\b\t\x03\x1a";
  // A length of 0 is allowed, so empty input is tried too.
  std::uniform_int_distribution<int> length(0, 48);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, kInteresting.size() - 1);
  std::string bytes;
  for (int n = length(random); n > 0; --n) {
    // About one byte in four is drawn from the full range, which brings in broken UTF-8; the
    // others come from the weighted list.
    bytes += kind(random) == 0 ? static_cast<char>(anyByte(random)) : kInteresting[pick(random)];
  }
  return bytes;
}

// Every code a press may carry without a key: the glyphs of code page 437 that only non-ASCII text
// reaches.
std::set<std::uint8_t> codesOfNonAsciiText() {
  std::set<std::uint8_t> codes;
  // The counter is an int because a byte would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const char32_t c = cp437ToUnicode(static_cast<std::uint8_t>(code));
    // The test is on the Unicode character and not on the code: the arrow U+2192 belongs here
    // although its code is 26. The way back must give the same code, so where two codes share a
    // character, just the one that text can produce is kept.
    if (c >= 0x80 && unicodeToCp437(c) == code) codes.insert(static_cast<std::uint8_t>(code));
  }
  return codes;
}

TEST(TerminalInput, RandomInputGivesOnlyPressesTheWindowCouldGive) {
  const std::set<std::uint8_t> textCodes = codesOfNonAsciiText();
  // The seed is fixed, so a failing round comes back on the next run.
  std::mt19937 random(20261222);
  // Gaps from 0 to 60 ms fall on both sides of the escape timeout, so sequences are sometimes
  // whole and sometimes cut.
  std::uniform_int_distribution<Micros> gap(0, 60 * kMs);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = randomInput(random);
    std::vector<Read> reads;
    Micros at = 0;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 8)(random);
      // The time grows inside the call, so reads never go back in time. At the end substr takes
      // what is left, even when n is larger.
      reads.push_back({bytes.substr(i, n), at += gap(random)});
      i += n;
    }
    for (const KeyPress& p : decode(reads)) {
      // The mask removes the three modifiers the decoder may report; any other bit left over
      // fails.
      EXPECT_EQ(p.shift & ~(shift::leftShift | shift::ctrl | shift::alt), 0) << p << shown(reads);
      // Scan code 0 means text without a key, so the character must be one that non-ASCII text can
      // reach; an ASCII letter here would have lost its key.
      if (p.scanCode == 0) {
        EXPECT_TRUE(textCodes.count(p.character)) << p << shown(reads);
      }
      // A printable character must come with the key that types it: S has to carry 31. Characters
      // that no key types are skipped, as are codes below 32, which control keys give.
      if (const auto key = keyTyping(p.character); key && p.scanCode != 0 && p.character >= 32) {
        EXPECT_EQ(p.scanCode, key->key->scanCode) << p << shown(reads);
      }
    }
  }
}

TEST(TerminalInput, HowTheBytesAreSplitIntoReadsChangesNoPress) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = randomInput(random);
    std::vector<Read> pieces;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 5)(random);
      // All pieces arrive at time 0, so no timeout can fire and the cuts are the sole difference
      // from the single read.
      pieces.push_back({bytes.substr(i, n), 0});
      i += n;
    }
    // This holds because decode merges typed and pasted presses: a cut may move a key after a
    // paste from one group to the other, but not change its place.
    EXPECT_EQ(decode(pieces), decode({{bytes, 0}})) << shown(pieces);
  }
}

}  // namespace
}  // namespace zr::frontend
