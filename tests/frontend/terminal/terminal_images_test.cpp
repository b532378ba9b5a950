// The terminal front end drawing the race as an image, on a pseudo-terminal that answers the cell
// size the way a terminal with images does: the finished race decoded from what the program wrote,
// the picture again after a resize and after a stop and continue, none left over the text screen
// after the race, and kitty's images deleted on the way out, the crash path included.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_image.h"
#include "support/cga_match.h"
#include "support/image_decoder.h"
#include "support/one_race.h"
#include "support/pty_program.h"

namespace zr::frontend::terminal {
namespace {

using namespace std::chrono_literals;
using testing::ImageDecoder;
using testing::PtyProgram;

constexpr PixelSize kCell{8, 15};
constexpr auto kPatience = 20s;

class ImagesInTerminal {
 public:
  ImagesInTerminal(const std::string& graphics, TerminalSize size) : size_(size) {
    std::vector<std::string> environment = {"TERM=xterm-256color", "PATH=/usr/bin:/bin",
                                            "ZR_TEST_CLOCK_RATE=8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name))
        environment.push_back(std::string(name) + "=" + value);
    }
    program_ = std::make_unique<PtyProgram>(ZR_ONE_RACE_PATH, std::vector<std::string>{graphics},
                                            environment, size.columns, size.rows);
    // The cell's size, as the terminal answers the program's question; typed at once, it waits
    // in the terminal until the program reads it.
    program_->type("\x1b[6;15;8t");
    decoder_ = std::make_unique<ImageDecoder>(size.columns, size.rows, kCell.width, kCell.height);
  }

  bool ok() const { return program_->ok(); }
  PtyProgram& program() { return *program_; }
  ImageDecoder& decoder() { return *decoder_; }

  // The terminal changes size: what it showed is gone.
  void resize(TerminalSize size) {
    size_ = size;
    decoder_ = std::make_unique<ImageDecoder>(size.columns, size.rows, kCell.width, kCell.height);
    program_->resize(size.columns, size.rows);
  }

  // Reads until `done` or the patience runs out.
  bool readUntil(const std::function<bool()>& done) {
    return program_->readUntil(done, kPatience, [&](std::string_view b) { decoder_->feed(b); });
  }

  // The picture at the place it has in a terminal of this size shows `screen`.
  bool shows(ImageProtocol protocol, const ScreenState& screen) const {
    const auto g = imageGeometryFor(protocol, size_, kCell, std::nullopt);
    if (!g) return false;
    return testing::pixelsNotShown([&](int x, int y) { return decoder_->at(x, y); },
                                   g->origin.column * kCell.width, g->origin.row * kCell.height,
                                   g->picture.width, g->picture.height, screen) == 0;
  }

  bool anythingShown() const {
    for (int y = 0; y < decoder_->height(); ++y) {
      for (int x = 0; x < decoder_->width(); ++x) {
        if (decoder_->at(x, y) != ImageDecoder::kUnset) return true;
      }
    }
    return false;
  }

 private:
  TerminalSize size_;
  std::unique_ptr<PtyProgram> program_;
  std::unique_ptr<ImageDecoder> decoder_;
};

const ScreenState& finish() {
  static const ScreenState screen = testing::oneRaceScreens().back();
  return screen;
}

TEST(TerminalImages, SixelTheRaceThenTheTextScreenWithNoPictureLeftOver) {
  ImagesInTerminal terminal("sixel", {80, 25});
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.readUntil([&] { return terminal.shows(ImageProtocol::sixel, finish()); }))
      << terminal.decoder().errors();
  // A stop gives the terminal back (its screen cleared); continuing draws the picture again.
  kill(terminal.program().pid(), SIGTSTP);
  ASSERT_TRUE(terminal.readUntil([&] { return !terminal.anythingShown(); }));
  ASSERT_TRUE(terminal.readUntil([&] { return terminal.program().state() == 'T'; }));
  kill(terminal.program().pid(), SIGCONT);
  ASSERT_TRUE(terminal.readUntil([&] { return terminal.shows(ImageProtocol::sixel, finish()); }));
  // A key: the text screen after the race.
  terminal.program().type("x");
  ASSERT_TRUE(terminal.readUntil([&] { return !terminal.anythingShown(); }));
  EXPECT_EQ(terminal.decoder().errors(), "");
  kill(terminal.program().pid(), SIGTERM);
  EXPECT_EQ(terminal.program().waitForExit(kPatience, nullptr), 128 + SIGTERM);
}

TEST(TerminalImages, KittyTheRaceAfterAResizeAndNoImageLeftAfterACrash) {
  ImagesInTerminal terminal("kitty", {80, 25});
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.readUntil([&] { return terminal.shows(ImageProtocol::kitty, finish()); }))
      << terminal.decoder().errors();
  terminal.resize({100, 30});
  ASSERT_TRUE(terminal.readUntil([&] { return terminal.shows(ImageProtocol::kitty, finish()); }))
      << terminal.decoder().errors();
  EXPECT_GT(terminal.decoder().kittyImages(), 0);
  kill(terminal.program().pid(), SIGSEGV);
  const auto status = terminal.program().waitForExit(
      kPatience, [&](std::string_view b) { terminal.decoder().feed(b); });
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);  // the signal's own end (a sanitizer reports it and exits)
  EXPECT_EQ(terminal.decoder().kittyImages(), 0);
  EXPECT_EQ(terminal.decoder().errors(), "");
}

}  // namespace
}  // namespace zr::frontend::terminal
