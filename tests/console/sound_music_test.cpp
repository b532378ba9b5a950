// Music strings read directly: the notes each command gives, the settings kept, and where a
// malformed string stops.
#include "console/sound_music.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/notes.h"

namespace zr {
namespace {

using testing::show;

// Feeds music strings to readMusic and checks the notes, settings and valid flag it returns. Notes
// are compared as text from show, one braced triple each with a trailing space: pitch divisor,
// sounding ticks, silent ticks. Settings go in as an argument and come back in the result, so one
// string can continue from another. A malformed string still returns what was gathered before the
// fault.
TEST(ReadMusic, NotesOfEachCommand) {
  struct Case {
    const char* music;
    const char* notes;
  };
  // Divisions drop the remainder: at the default tempo of 120 a whole note is 139825 / 120 = 1165
  // ticks and a quarter 1165 / 4 = 291. Normal style keeps an eighth silent, 291 / 8 = 36, and
  // sounds the other 255. Dots lengthen the note before that split: C. is 436 ticks, 54 silent and
  // 382 sounding.
  const Case cases[] = {
      {.music = "G", .notes = "{753, 255, 36} "},  // 291 ticks: 12052 >> 4
      {.music = "g", .notes = "{753, 255, 36} "},
      {.music = "T255L64C", .notes = "{1129, 7, 1} "},     // W = 548, 548 / 64 = 8
      {.music = "T32L1C", .notes = "{1129, 3823, 546} "},  // W = 4369 (139825 / 32 = 4369.5)
      {.music = "C#", .notes = "{1063, 255, 36} "},
      {.music = "C+", .notes = "{1063, 255, 36} "},
      {.music = "D-", .notes = "{1063, 255, 36} "},
      {.music = "B-A#", .notes = "{638, 255, 36} {638, 255, 36} "},
      {.music = "O6>C", .notes = "{282, 255, 36} "},  // stays in octave 6
      {.music = "O0<C", .notes = "{18078, 255, 36} "},
      {.music = "O0B", .notes = "{9642, 255, 36} "},
      {.music = "C8", .notes = "{1129, 127, 18} "},
      {.music = "C64", .notes = "{1129, 16, 2} "},
      {.music = "C.", .notes = "{1129, 382, 54} "},    // 291 + 145
      {.music = "C..", .notes = "{1129, 445, 63} "},   // 291 + 145 + 72
      {.music = "C8.", .notes = "{1129, 190, 27} "},   // 145 + 72
      {.music = "L2C", .notes = "{1129, 510, 72} "},   // 582
      {.music = "MSC", .notes = "{1129, 146, 145} "},  // staccato: silent half
      {.music = "MLC", .notes = "{1129, 291, 0} "},    // legato: no silent part
      {.music = "P4", .notes = "{36, 255, 36} "},
      {.music = "P", .notes = "{36, 255, 36} "},
      {.music = "P8.", .notes = "{36, 190, 27} "},  // 145 + 72 = 217
      {.music = "MSP", .notes = "{36, 146, 145} "},
      {.music = "N0", .notes = "{36, 255, 36} "},
      {.music = "N1", .notes = "{18078, 255, 36} "},
      {.music = "N49", .notes = "{1129, 255, 36} "},
      {.music = "N84", .notes = "{150, 255, 36} "},
      {.music = "L8N49.", .notes = "{1129, 190, 27} "},
      {.music = "c, d;\te\n f",
       .notes = "{1129, 255, 36} {1004, 255, 36} {903, 255, 36} {847, 255, 36} "},
      {.music = "C 8", .notes = "{1129, 127, 18} "},
      {.music = "M N C", .notes = "{1129, 255, 36} "},
      {.music = "", .notes = ""},
  };
  for (const Case& c : cases) {
    // Fresh settings for each row keep an O, T or L in one string from changing the next.
    const MusicRead read = readMusic(c.music, MusicSettings{});
    EXPECT_TRUE(read.valid) << c.music;
    EXPECT_EQ(show(read.notes), c.notes) << c.music;
  }
}

TEST(ReadMusic, SettingsComeOutForTheNextString) {
  const MusicRead read = readMusic("MBO2T240L8MS", MusicSettings{});
  EXPECT_TRUE(read.notes.empty());
  EXPECT_EQ(read.settings.octave, 2);
  EXPECT_EQ(read.settings.tempo, 240);
  EXPECT_EQ(read.settings.whole, 139'825 / 240);
  EXPECT_EQ(read.settings.length, 8);
  EXPECT_EQ(read.settings.style, MusicSettings::Style::staccato);
  EXPECT_FALSE(read.settings.foreground);
  // O2 C: 18078 >> 2; W = 582; C8 staccato: 72 = 36 + 36.
  EXPECT_EQ(show(readMusic("C", read.settings).notes), "{4519, 36, 36} ");
  // Octave 2 reaches 6 after four steps, and the last two leave it there.
  EXPECT_EQ(readMusic(">>>>>>", read.settings).settings.octave, 6);
}

TEST(ReadMusic, AMalformedStringKeepsWhatWasReadBeforeTheFault) {
  struct Case {
    const char* music;
    const char* notes;  // read before the fault
    int octave;         // as it stood there
  };
  // A rejected command leaves its setting alone: O7 keeps octave 4, while in O3L0C the O3 stands
  // and the C is not read. The twenty digits in the last row exceed 64 bits and must be refused,
  // not wrapped into some accepted length.
  const Case cases[] = {
      {.music = "E#", .notes = "", .octave = 4},
      {.music = "CDE#F", .notes = "{1129, 255, 36} {1004, 255, 36} ", .octave = 4},
      {.music = "O2CX", .notes = "{4519, 255, 36} ", .octave = 2},
      {.music = "O3L0C", .notes = "", .octave = 3},
      {.music = "C\rD", .notes = "{1129, 255, 36} ", .octave = 4},
      {.music = "O7", .notes = "", .octave = 4},
      {.music = "MX", .notes = "", .octave = 4},
      {.music = "L99999999999999999999", .notes = "", .octave = 4},
  };
  for (const Case& c : cases) {
    const MusicRead read = readMusic(c.music, MusicSettings{});
    EXPECT_FALSE(read.valid) << c.music;
    EXPECT_EQ(show(read.notes), c.notes) << c.music;
    EXPECT_EQ(read.settings.octave, c.octave) << c.music;
  }
  // A NUL character is not the end of the string.
  EXPECT_FALSE(readMusic(std::string_view("C\0", 2), MusicSettings{}).valid);
}

}  // namespace
}  // namespace zr
