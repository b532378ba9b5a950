/*
 * Checks the graphics screen as sent to a terminal in sixel or kitty form, by decoding the bytes
 * again and comparing pixels. imageGeometryFor first picks a picture size and place from the
 * terminal's size in cells, the pixels per cell and the largest image allowed; TerminalImage::show
 * then appends the commands to a string, which an ImageDecoder reads as a terminal would. The
 * screens come from one race, recorded once and shared by the tests. They are sent both whole and
 * as successive changes, and the two ways must end in the same pixels.
 */
#include "frontend/terminal/terminal_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/cga_look.h"
#include "frontend/terminal/terminal_session.h"
#include "support/cga_match.h"
#include "support/image_decoder.h"
#include "support/one_race.h"

namespace zr::frontend::terminal {
namespace {

using testing::ImageDecoder;

// Everything but sixel is called kitty, so this suits only the two protocols that draw an image.
const char* nameOf(ImageProtocol protocol) {
  return protocol == ImageProtocol::sixel ? "sixel" : "kitty";
}

struct Terminal {
  TerminalSize size;
  PixelSize cell;
  // Empty where no largest image is given, in which case only the terminal's own size limits the
  // picture.
  std::optional<PixelSize> largest;
};

// The sizes people use, in the fonts terminals start with.
const Terminal kTerminals[] = {
    {{80, 25}, {8, 15}, PixelSize{1000, 1000}},  // xterm, DejaVu Sans Mono 9
    {{80, 25}, {9, 18}, std::nullopt},           // kitty's default
    {{80, 24}, {10, 20}, std::nullopt},
    {{120, 40}, {10, 20}, PixelSize{1000, 1000}},  // larger than xterm's largest sixel image
    {{100, 30}, {7, 14}, std::nullopt},
};

// The race is played at the first call and kept for the rest of the run, so the references handed
// out stay valid and later tests do not pay for it again.
const std::vector<ScreenState>& raceScreens() {
  static const std::vector<ScreenState> screens = testing::oneRaceScreens();
  return screens;
}

// The decoded screen shows the graphics screen's 320 x 200 pixels: the pixel at the centre of each
// in its colour, by the nearest CGA colour (a sixel colour is given in percent, and between one and
// two screen pixels per pixel the sharp scaling blends a little of the neighbour in); every pixel
// of the picture set, none outside it; kitty's pixels exactly the window's picture.
void expectPicture(const ImageDecoder& decoder, const ScreenState& screen,
                   const ImageGeometry& geometry, ImageProtocol protocol, const std::string& name) {
  // A failed ASSERT leaves only this function; the calling test goes on with its next case.
  ASSERT_EQ(decoder.errors(), "") << name;
  const int left = geometry.origin.column * geometry.cell.width;
  const int top = geometry.origin.row * geometry.cell.height;
  const int width = geometry.picture.width, height = geometry.picture.height;
  // Counted across both passes below, which stop at five, so that one misplaced picture does not
  // report thousands of pixels.
  int wrong = 0;
  for (int y = 0; y < kPixelHeight && wrong < 5; ++y) {
    for (int x = 0; x < kPixelWidth && wrong < 5; ++x) {
      // The middle of pixel x, in whole numbers: with a picture 480 wide, each pixel covers 1.5
      // screen pixels, and x = 1 gives 3 * 480 / 640 = 2, inside its span from 1.5 to 3.
      const int px = left + (2 * x + 1) * width / (2 * kPixelWidth);
      const int py = top + (2 * y + 1) * height / (2 * kPixelHeight);
      const std::uint32_t expected =
          graphicsColour(screen, screen.pixels[static_cast<std::size_t>(y * kPixelWidth + x)]);
      std::uint32_t shown = decoder.at(px, py);
      // An unset pixel is kept as it is; matched to the nearest CGA colour it could pass for a
      // drawn one.
      if (shown != ImageDecoder::kUnset) shown = testing::nearestCga(shown);
      if (shown != expected) {
        ++wrong;
        ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") shows " << std::hex << shown
                      << " for " << expected;
      }
    }
  }
  // Stays empty for sixel, which switches off the exact comparison below, because sixel colours
  // are rounded to percent and need not match bit for bit.
  std::vector<std::uint32_t> window;
  if (protocol == ImageProtocol::kitty) {
    Frame frame{kPixelWidth, kPixelHeight, {}};
    for (const std::uint8_t colour : screen.pixels)
      frame.pixels.push_back(graphicsColour(screen, colour));
    window.resize(static_cast<std::size_t>(width * height));
    SharpScaler().draw(frame, window.data(), width, height, width, true);
  }
  for (int y = 0; y < decoder.height() && wrong < 5; ++y) {
    for (int x = 0; x < decoder.width() && wrong < 5; ++x) {
      // The bounds are tested before the index is used, since the decoder's area is larger than
      // the picture that window holds.
      if (!window.empty() && x >= left && x < left + width && y >= top && y < top + height &&
          decoder.at(x, y) != window[static_cast<std::size_t>((y - top) * width + x - left)]) {
        ++wrong;
        ADD_FAILURE() << name << ": screen pixel (" << x << ", " << y << ") is not the window's";
      }
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      // Catches both faults with one comparison: a pixel inside the picture left unset, and one
      // outside it that was drawn.
      if (inside != (decoder.at(x, y) != ImageDecoder::kUnset)) {
        ++wrong;
        ADD_FAILURE() << name << ": screen pixel (" << x << ", " << y << ") "
                      << (inside ? "left unset inside" : "set outside") << " the picture";
      }
    }
  }
}

TEST(ImageGeometryTest, TheLargestPictureOfFourToThreeThatFitsCentredOnTheCells) {
  struct Case {
    ImageProtocol protocol;
    Terminal terminal;
    ImageGeometry geometry;
  };
  const Case cases[] = {
      // 640 x 360 pixels above the last row: 480 x 360, 80 pixels either side.
      {ImageProtocol::sixel, kTerminals[0], {{0, 10}, {480, 360}, {8, 15}}},
      // All 25 rows: 720 x 450 gives 600 x 450, 60 pixels either side, on the cells 63 and 57.
      {ImageProtocol::kitty, kTerminals[1], {{0, 7}, {600, 450}, {9, 18}}},
      // 1200 x 780 held to 1000 x 780: 1000 x 750.
      {ImageProtocol::sixel, kTerminals[3], {{1, 10}, {1000, 750}, {10, 20}}},
      // Kitty has no largest image: 1200 x 800 gives 1064 x 798.
      {ImageProtocol::kitty, {{120, 40}, {10, 20}, std::nullopt}, {{0, 7}, {1064, 798}, {10, 20}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imageGeometryFor(c.protocol, c.terminal.size, c.terminal.cell, c.terminal.largest),
              c.geometry)
        << nameOf(c.protocol) << " " << c.terminal.size.columns << "x" << c.terminal.size.rows;
  }
  // Too few pixels for every pixel of the screen: cells instead.
  EXPECT_EQ(imageGeometryFor(ImageProtocol::sixel, {80, 25}, {3, 6}, std::nullopt), std::nullopt);
  EXPECT_EQ(imageGeometryFor(ImageProtocol::kitty, {80, 25}, {8, 15}, PixelSize{300, 300}),
            std::nullopt);
  EXPECT_EQ(imageGeometryFor(ImageProtocol::none, {80, 25}, {8, 15}, std::nullopt), std::nullopt);
}

TEST(ImageGeometryTest, ThePictureStaysInsideTheTerminal) {
  for (const ImageProtocol protocol : {ImageProtocol::sixel, ImageProtocol::kitty}) {
    for (const Terminal& t : kTerminals) {
      const auto g = imageGeometryFor(protocol, t.size, t.cell, t.largest);
      ASSERT_TRUE(g) << nameOf(protocol) << " " << t.size.columns << "x" << t.size.rows;
      // Multiplied across, so the ratio must be exact with no rounding: 1064 * 3 and 798 * 4 are
      // both 3192.
      EXPECT_EQ(g->picture.width * 3, g->picture.height * 4);
      // A sixel picture keeps clear of the last row, where drawing could make the terminal scroll;
      // kitty may use every row.
      const int rows = protocol == ImageProtocol::sixel ? t.size.rows - 1 : t.size.rows;
      EXPECT_LE(g->origin.column * t.cell.width + g->picture.width, t.size.columns * t.cell.width);
      EXPECT_LE(g->origin.row * t.cell.height + g->picture.height, rows * t.cell.height);
      if (t.largest) {
        EXPECT_LE(g->picture.width, t.largest->width);
      }
    }
  }
}

TEST(TerminalImageTest, DecodedAgainTheImageIsTheScreenAtEveryScale) {
  const ScreenState& track = raceScreens().front();
  for (const ImageProtocol protocol : {ImageProtocol::sixel, ImageProtocol::kitty}) {
    for (const Terminal& t : kTerminals) {
      // Taken without a check, so every entry of kTerminals must allow a picture under both
      // protocols, as the test before this one asserts.
      const ImageGeometry geometry = *imageGeometryFor(protocol, t.size, t.cell, t.largest);
      const std::string name = std::string(nameOf(protocol)) + " on " +
                               std::to_string(t.size.columns) + "x" + std::to_string(t.size.rows) +
                               " cells of " + std::to_string(t.cell.width) + "x" +
                               std::to_string(t.cell.height);
      TerminalImage image(protocol);
      std::string out;
      image.show(viewOf(track), geometry, true, out);
      ImageDecoder decoder(t.size.columns, t.size.rows, t.cell.width, t.cell.height);
      decoder.feed(out);
      expectPicture(decoder, track, geometry, protocol, name);
    }
  }
}

TEST(TerminalImageTest, ARaceStepSendsWhatChangedAndTheTerminalShowsThePictureAfterIt) {
  ASSERT_GT(raceScreens().size(), 10U);
  for (const ImageProtocol protocol : {ImageProtocol::sixel, ImageProtocol::kitty}) {
    // The sixel run uses the first terminal and its 480 x 360 picture, the kitty run the second
    // with 600 x 450. Both scales are fractional, so a changed pixel can also affect the blended
    // edge of its neighbour.
    const Terminal& t = kTerminals[protocol == ImageProtocol::sixel ? 0 : 1];
    const ImageGeometry geometry = *imageGeometryFor(protocol, t.size, t.cell, t.largest);
    TerminalImage image(protocol);
    // One decoder lives through all the steps and gathers their output as a terminal's screen
    // does, so a change that was not sent stays visible as a wrong pixel in later comparisons.
    ImageDecoder decoder(t.size.columns, t.size.rows, t.cell.width, t.cell.height);
    std::string out;
    image.show(viewOf(raceScreens().front()), geometry, true, out);
    decoder.feed(out);
    const std::size_t whole = out.size();
    for (std::size_t step = 1; step < raceScreens().size(); ++step) {
      const ScreenState& screen = raceScreens()[step];
      out.clear();
      image.show(viewOf(screen), geometry, false, out);
      // The full picture's length is the limit: an update that merely sent everything again would
      // fail here.
      EXPECT_LT(out.size(), whole) << nameOf(protocol) << " step " << step;
      decoder.feed(out);
      expectPicture(decoder, screen, geometry, protocol,
                    std::string(nameOf(protocol)) + " after step " + std::to_string(step));
      // Exactly the picture the terminal would show had it been sent whole.
      TerminalImage fresh(protocol);
      std::string all;
      fresh.show(viewOf(screen), geometry, true, all);
      ImageDecoder wholeDecoder(t.size.columns, t.size.rows, t.cell.width, t.cell.height);
      wholeDecoder.feed(all);
      int differing = 0;
      for (int y = 0; y < decoder.height(); ++y) {
        for (int x = 0; x < decoder.width(); ++x)
          differing += decoder.at(x, y) != wholeDecoder.at(x, y);
      }
      EXPECT_EQ(differing, 0) << nameOf(protocol) << " step " << step;
    }
    // Nothing changed: nothing sent.
    out.clear();
    // The last step already sent this very screen, and the geometry is the same.
    image.show(viewOf(raceScreens().back()), geometry, false, out);
    EXPECT_EQ(out, "") << nameOf(protocol);
  }
}

TEST(TerminalImageTest, TakenAwayNoImageIsLeft) {
  const Terminal& t = kTerminals[1];
  const ImageGeometry geometry = *imageGeometryFor(ImageProtocol::kitty, t.size, t.cell, t.largest);
  TerminalImage image(ImageProtocol::kitty);
  ImageDecoder decoder(t.size.columns, t.size.rows, t.cell.width, t.cell.height);
  std::string out;
  image.show(viewOf(raceScreens().front()), geometry, true, out);
  decoder.feed(out);
  // Makes sure that an image was there at all; otherwise the count of zero after remove() would
  // prove nothing.
  EXPECT_GT(decoder.kittyImages(), 0);
  out.clear();
  image.remove(out);
  decoder.feed(out);
  EXPECT_EQ(decoder.kittyImages(), 0);
  EXPECT_FALSE(image.shown());

  // The way out deletes them too; without kitty images it sends no kitty command.
  ImageDecoder wayOut(t.size.columns, t.size.rows, t.cell.width, t.cell.height);
  out.clear();
  // The same object is used again after remove(), so this also relies on it sending the whole
  // picture anew to a decoder that has seen nothing yet.
  image.show(viewOf(raceScreens().front()), geometry, true, out);
  wayOut.feed(out);
  wayOut.feed(kGiveBackScreenAfterImages);
  EXPECT_EQ(wayOut.kittyImages(), 0);
  EXPECT_EQ(kGiveBackScreen.find("\x1b_G"), std::string_view::npos);

  // A sixel goes with the screen cleared under it: removing it sends nothing.
  TerminalImage sixel(ImageProtocol::sixel);
  out.clear();
  sixel.show(viewOf(raceScreens().front()),
             *imageGeometryFor(ImageProtocol::sixel, t.size, t.cell, t.largest), true, out);
  // Drops the bytes of the picture itself, so that only what remove() appends is compared.
  out.clear();
  sixel.remove(out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace zr::frontend::terminal
