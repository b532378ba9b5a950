/*
 * Draws a text screen through PageCanvas and checks the pixels it holds and the band of rows each
 * draw reports. The first test rebuilds the picture with renderFrame and SharpScaler and compares
 * the two through canvasPixel. The second keeps one canvas over a chain of draws, so the order of
 * its calls decides which band is expected.
 */
#include "frontend/web/page_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zr::frontend {
namespace {

ScreenState screenWithText() {
  ScreenState s;
  s.border = 4;
  for (int column = 1; column <= 80; ++column) s.cell(3, column) = Cell{'#', 0x1E};
  return s;
}

TEST(PageCanvas, ShowsTheSharedScalersPictureInTheCanvasByteOrder) {
  const ScreenState screen = screenWithText();
  const CanvasSize size{1000, 700};
  PageCanvas canvas;
  const RowBand band = canvas.draw(screen, Phase{}, size, false);
  EXPECT_EQ(band.first, 0);
  EXPECT_EQ(band.count, 700);

  Frame frame;
  renderFrame(screen, Phase{}, frame);
  std::vector<std::uint32_t> expected(1000 * 700);
  SharpScaler scaler;
  scaler.draw(frame, expected.data(), 1000, 700, 1000, true);
  // Mismatches are counted, so a wrong picture gives one failure and not up to 700,000.
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (canvas.rgba()[i] != canvasPixel(expected[i])) ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  // Bytes R, G, B, A in memory: the red surround, opaque; black, opaque, around the picture.
  std::uint8_t bytes[4];
  const Rect r = scaler.layout().picture;
  // Two pixels in from the picture's corner is still border, which has colour 4.
  std::memcpy(bytes, &canvas.rgba()[(r.y + 2) * 1000 + r.x + 2], 4);
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
            (std::vector<int>{0xAA, 0x00, 0x00, 0xFF}));
  std::memcpy(bytes, &canvas.rgba()[0], 4);
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
            (std::vector<int>{0, 0, 0, 0xFF}));
}

TEST(PageCanvas, HandsOnOnlyTheRowsThatChanged) {
  ScreenState screen = screenWithText();
  const CanvasSize size{800, 600};
  PageCanvas canvas;
  canvas.draw(screen, Phase{}, size, false);
  EXPECT_TRUE(canvas.draw(screen, Phase{}, size, false).empty());  // nothing changed

  screen.cell(20, 5).character = 'X';
  const RowBand band = canvas.draw(screen, Phase{}, size, false);
  EXPECT_FALSE(band.empty());
  EXPECT_LT(band.count, 40);  // one text row of 25, and a blended row either side
  // Row 20 has 19 text rows above it, and 19/25 of 600 is 456, so a band starting by 400 would be
  // too early.
  EXPECT_GT(band.first, 400);

  // A full draw, or another size, hands on everything.
  EXPECT_EQ(canvas.draw(screen, Phase{}, size, true).count, 600);
  EXPECT_EQ(canvas.draw(screen, Phase{}, {640, 480}, false).count, 480);
  // An empty size gives an empty band even when a full draw is asked for.
  EXPECT_TRUE(canvas.draw(screen, Phase{}, {0, 0}, true).empty());
}

}  // namespace
}  // namespace zr::frontend
