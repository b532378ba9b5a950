/*
 * Feeds made-up terminal replies to the parser of capability answers and checks what it finds and
 * which bytes it hands on as typed keys. Each table row takes the same path: feed() for every
 * read, done() once the reads are over, then finish(), whose bytes join the keys before they are
 * compared. The later tests check the order of the questions in the query, the image protocol
 * chosen from the player's option and the answers, and the cases in which the terminal is asked at
 * all.
 */
#include "frontend/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::frontend::terminal {
namespace {

struct AnswerCase {
  const char* name;
  std::vector<std::string> reads;  // the input, read by read
  bool done;                       // the device attributes came back
  bool sixel;
  bool kitty;
  // PixelSize holds the width first, while the terminal's reply gives the height first: "6;15;8t"
  // has to become PixelSize{8, 15}.
  std::optional<PixelSize> cell;
  std::optional<PixelSize> sixelMax;
  std::string keys;  // what goes on to the game, after finish()
};

// The 4 in the device attributes list is what reports sixel; the 1000;1000 of the S reply becomes
// sixelMax.
const std::string kXtermVt340 =
    "\x1b[6;15;8t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28;29c";
// The attributes list here has no 4, so sixel stays false, and kitty graphics are known only from
// the OK reply, which ends at ESC and a backslash.
const std::string kKitty = "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c";

// Cuts a reply at every possible place, so the parser has to carry a half-read sequence from one
// feed() to the next.
std::vector<std::string> byteByByte(const std::string& text) {
  std::vector<std::string> reads;
  for (const char c : text) reads.emplace_back(1, c);
  return reads;
}

// In the row of keys typed while waiting, the second read ends in a lone ESC. It belongs to the
// device attributes, whose "[?62;4c" comes in the third read, so it must not reach the keys, while
// the ESC [ A before it must. The "c" and ESC x of the last read come after the attributes and
// still pass through. A refused kitty query, a non-zero status in the S reply and a cell size of 0
// each count as no answer for their own field only.
const AnswerCase kAnswers[] = {
    {"xterm -ti vt340: sixel",
     {kXtermVt340},
     true,
     true,
     false,
     PixelSize{8, 15},
     PixelSize{1000, 1000},
     ""},
    {"kitty: kitty graphics, no sixel",
     {kKitty},
     true,
     false,
     true,
     PixelSize{9, 18},
     std::nullopt,
     ""},
    {"a terminal of neither (the kitty query and XTSMGRAPHICS ignored)",
     {"\x1b[6;16;8t\x1b[?62;22c"},
     true,
     false,
     false,
     PixelSize{8, 16},
     std::nullopt,
     ""},
    {"device attributes alone", {"\x1b[?1;2c"}, true, false, false, std::nullopt, std::nullopt, ""},
    {"no answer within the timeout", {}, false, false, false, std::nullopt, std::nullopt, ""},
    {"an answer split across reads", byteByByte(kXtermVt340), true, true, false, PixelSize{8, 15},
     PixelSize{1000, 1000}, ""},
    {"kitty's answers split across reads", byteByByte(kKitty), true, false, true, PixelSize{9, 18},
     std::nullopt, ""},
    {"keys typed while waiting",
     {"a\x1b[6;15;8tb", "\x1b[A\x1b", "[?62;4c", "c\x1bx"},
     true,
     true,
     false,
     PixelSize{8, 15},
     std::nullopt,
     "ab\x1b[Ac\x1bx"},
    {"Esc typed last, the wait over",
     {"\x1b[?62c", "\x1b"},
     true,
     false,
     false,
     std::nullopt,
     std::nullopt,
     "\x1b"},
    {"a function key's sequence cut short by the end of the wait",
     {"\x1b[1"},
     false,
     false,
     false,
     std::nullopt,
     std::nullopt,
     "\x1b[1"},
    {"kitty refusing the image",
     {"\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c"},
     true,
     false,
     false,
     std::nullopt,
     std::nullopt,
     ""},
    {"no room for sixel graphics",
     {"\x1b[?2;3;0S\x1b[?62;4c"},
     true,
     true,
     false,
     std::nullopt,
     std::nullopt,
     ""},
    {"a cell size of nothing",
     {"\x1b[6;0;0t\x1b[?62;4c"},
     true,
     true,
     false,
     std::nullopt,
     std::nullopt,
     ""},
    {"UTF-8 text typed meanwhile",
     {"\xc3\xa8\x1b[?62;c\xc3", "\xa0"},
     true,
     false,
     false,
     std::nullopt,
     std::nullopt,
     "\xc3\xa8\xc3\xa0"},
};

TEST(CapabilityRepliesTest, TellsTheAnswersFromTheKeysTypedMeanwhile) {
  for (const AnswerCase& c : kAnswers) {
    CapabilityReplies replies;
    std::string keys;
    for (const std::string& read : c.reads) keys += replies.feed(read);
    // Asked before finish(), so that it tells what the reads alone achieved: the row holding just
    // "\x1b[1" must still be waiting.
    EXPECT_EQ(replies.done(), c.done) << c.name;
    // Collects what is still held back as a possible start of a reply. Without this step a final
    // Esc, or a sequence cut short, would be missing from the keys.
    keys += replies.finish();
    const TerminalCapabilities& found = replies.found();
    EXPECT_EQ(found.sixel, c.sixel) << c.name;
    EXPECT_EQ(found.kitty, c.kitty) << c.name;
    EXPECT_EQ(found.cell, c.cell) << c.name;
    EXPECT_EQ(found.sixelMax, c.sixelMax) << c.name;
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

// The device attributes reply is the one that sets done(). Asked last, it comes after the replies
// to the other questions, so its arrival also shows which of them went unanswered.
TEST(CapabilityRepliesTest, AsksTheDeviceAttributesLast) {
  EXPECT_TRUE(kCapabilityQuery.ends_with("\x1b[c"));
  EXPECT_TRUE(kCapabilityQuery.starts_with("\x1b_G"));
  EXPECT_NE(kCapabilityQuery.find("\x1b[16t"), std::string_view::npos);
  EXPECT_NE(kCapabilityQuery.find("\x1b[?2;1;0S"), std::string_view::npos);
}

TEST(ImageProtocolTest, AutomaticFollowsTheAnswersAndAChoiceByHandIsTaken) {
  using G = Options::Graphics;
  // The object named none is left at its defaults, which the table relies on to mean neither
  // protocol.
  TerminalCapabilities none, sixel, kitty, both;
  sixel.sixel = both.sixel = true;
  kitty.kitty = both.kitty = true;
  struct Case {
    G wanted;
    const TerminalCapabilities& found;
    ImageProtocol protocol;
  };
  // With both protocols found, automatic prefers kitty. A protocol chosen by hand wins even if the
  // terminal reported only the other one or nothing, and the three character modes give no image
  // protocol whatever was found.
  const Case cases[] = {
      {G::automatic, none, ImageProtocol::none},   {G::automatic, sixel, ImageProtocol::sixel},
      {G::automatic, kitty, ImageProtocol::kitty}, {G::automatic, both, ImageProtocol::kitty},
      {G::sixel, none, ImageProtocol::sixel},      {G::sixel, kitty, ImageProtocol::sixel},
      {G::kitty, sixel, ImageProtocol::kitty},     {G::cells, both, ImageProtocol::none},
      {G::sextants, both, ImageProtocol::none},    {G::halfblocks, both, ImageProtocol::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imageProtocolFor(c.wanted, c.found), c.protocol)
        << static_cast<int>(c.wanted) << " with sixel " << c.found.sixel << " kitty "
        << c.found.kitty;
  }
}

TEST(ImageProtocolTest, InsideTmuxOrScreenTheTerminalIsNotAsked) {
  // Any one of the three arguments is enough by itself: the terminal's name in the first two
  // calls, the second or third argument in the next two, where the name is a plain xterm one.
  EXPECT_TRUE(insideMultiplexer("tmux-256color", "", ""));
  EXPECT_TRUE(insideMultiplexer("screen.xterm-256color", "", ""));
  EXPECT_TRUE(insideMultiplexer("xterm-256color", "/tmp/tmux-0/default,1,0", ""));
  EXPECT_TRUE(insideMultiplexer("xterm", "", "1234.pts-0.host"));
  EXPECT_FALSE(insideMultiplexer("xterm-256color", "", ""));
  EXPECT_FALSE(insideMultiplexer("xterm-kitty", "", ""));

  using G = Options::Graphics;
  EXPECT_TRUE(asksCapabilities(G::automatic, false));
  EXPECT_FALSE(asksCapabilities(G::automatic, true));
  EXPECT_TRUE(asksCapabilities(G::sixel, true));  // chosen by hand: the cell's pixels are asked
  EXPECT_TRUE(asksCapabilities(G::kitty, false));
  EXPECT_FALSE(asksCapabilities(G::cells, false));
  EXPECT_FALSE(asksCapabilities(G::sextants, false));
  EXPECT_FALSE(asksCapabilities(G::halfblocks, false));
}

}  // namespace
}  // namespace zr::frontend::terminal
