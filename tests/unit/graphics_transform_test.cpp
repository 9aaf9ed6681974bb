// BltTransformed: placement about the centre, scaling, blending and the key rule.

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/blend.h"
#include "graphics/transform.h"
#include "graphics_fixture.h"

namespace mavelt::test {
namespace {

// Blits a small source onto a one-colour destination and reads single pixels back. The first
// channel here is 1 + x + 10 * y, so for sources up to ten wide a pixel's value tells where it
// came from and none is black. Expected positions follow from the centre minus half the drawn
// size. The last test checks no pixels and passes if the calls return.
Surface Numbered(int32_t w, int32_t h) {
  Surface s;
  s.Create(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) SetPixel(s, x, y, {uint8_t(1 + x + 10 * y), 50, 60});
  return s;
}

TEST(GraphicsTransform, UnscaledIsPixelForPixelAboutTheCentre) {
  Surface src = Numbered(4, 4);
  const Bgr D{0, 0, 0};
  Surface dst = Solid(20, 20, D);
  BltTransformed(src, dst, 10, 10, 100, 100, 0, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // A 4-pixel side about centre 10 starts at 10 - 2 = 8 and ends before 12.
      bool in = x >= 8 && x < 12 && y >= 8 && y < 12;
      EXPECT_EQ(PixelAt(dst, x, y), in ? PixelAt(src, x - 8, y - 8) : D) << x << "," << y;
    }
}

TEST(GraphicsTransform, DoubleScaleRepeatsEachPixel) {
  Surface src = Numbered(2, 2);
  Surface dst = Solid(20, 20, {0, 0, 0});
  BltTransformed(src, dst, 10, 10, 200, 200, 0, 0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(dst, 8 + i, 8 + j), PixelAt(src, i / 2, j / 2));
}

TEST(GraphicsTransform, BlendsAddsAndSkipsKeys) {
  const Bgr D{200, 100, 10};
  Surface src = Numbered(4, 4);
  src.alpha = 100;
  Surface dst = Solid(8, 8, D);
  BltTransformed(src, dst, 4, 4, 100, 100, 0, 0);
  Bgr s = PixelAt(src, 1, 1), want;
  // The weights 100 and 155 add up to 255.
  for (int k = 0; k < 3; ++k) want[k] = mulTable[s[k]][100] + mulTable[D[k]][155];
  EXPECT_EQ(PixelAt(dst, 3, 3), want);

  Surface add = Solid(4, 4, {100, 100, 100});
  Surface dst2 = Solid(8, 8, D);
  BltTransformed(add, dst2, 4, 4, 100, 100, 0, 1);
  // Adding saturates per channel: 200 + 100 stops at 255, while 100 + 100 and 10 + 100 fit.
  EXPECT_EQ(PixelAt(dst2, 3, 3), (Bgr{255, 200, 110}));

  // leftup keys on the current cell's own top-left pixel.
  Surface cells = Numbered(4, 2);
  cells.cellCount = 2;
  cells.cell = 1;
  cells.transMode = kTransLeftUp;
  Surface dst3 = Solid(8, 8, D);
  BltTransformed(cells, dst3, 4, 4, 100, 100, 0, 0);
  // Cell 1 covers source columns 2 and 3, drawn at x 3 and 4. Its top-left (2, 0) lands on (3, 3)
  // and is skipped.
  EXPECT_EQ(PixelAt(dst3, 3, 3), D) << "the cell's top-left is the key";
  EXPECT_EQ(PixelAt(dst3, 4, 3), PixelAt(cells, 3, 0));

  Surface dst4 = Solid(8, 8, D);
  BltTransformed(src, dst4, 4, 4, 0, 100, 0, 0);
  BltTransformed(src, dst4, 4, 4, 100, 100, 45, 0);  // a turn draws without faults
  EXPECT_EQ(PixelAt(dst4, 0, 0), D);
}

TEST(GraphicsTransform, ExtremeScalesCentresAndAnglesDrawWithoutFaults) {
  // Any values a script or a save gives: scale times size beyond the int range, far centres.
  Surface src = Numbered(2, 2);
  Surface dst = Solid(8, 8, {0, 0, 0});
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  for (int32_t scale : {kMin, -1381126739, -1, 1, kMax}) {
    for (int32_t centre : {kMin, 4, kMax}) {
      BltTransformed(src, dst, centre, 4, scale, kMax, kMin, 0);
      BltTransformed(src, dst, 4, centre, 100, scale, kMax, 1);
    }
  }
  BltTransformed(src, dst, 4, 4, 1, 1, 0, 0);  // a picture scaled down to nothing
}

}  // namespace
}  // namespace mavelt::test
