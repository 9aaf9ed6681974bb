// BltCell: every transparency rule, depth, alpha and premultiplied case against the table
// arithmetic M(a, b) = floor(a * b / 255), plus the blend arithmetic itself.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/blend.h"
#include "graphics/blt.h"
#include "graphics_fixture.h"

namespace mavelt::test {
namespace {

constexpr int32_t kScreen = 64;

uint8_t M(int a, int b) {
  return mulTable[a][b];
}

void Draw(Surface& src, Surface& dst, int32_t x = 0, int32_t y = 0, const Rect* clip = nullptr) {
  BltCell(src, dst, clip, x, y, kScreen, kScreen);
}

TEST(GraphicsBlend, TableIsFloorAndFastFormMatchesEveryPair) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      ASSERT_EQ(mulTable[a][b], a * b / 255) << a << " " << b;
      ASSERT_EQ(Mul255(a, b), mulTable[a][b]) << a << " " << b;
    }
  }
}

// The fade kernels that effects use, against the table, on runs long enough for the vector
// paths and with a tail (every byte pair occurs across the levels).
TEST(GraphicsBlend, FadeKernelsMatchTheTable) {
  constexpr size_t kPixels = 67;
  constexpr size_t kBytes = 3 * kPixels;
  std::vector<uint8_t> newer(kBytes), older(kBytes), weights(kPixels);
  for (size_t i = 0; i < kBytes; ++i) {
    newer[i] = static_cast<uint8_t>(i * 37 + 11);
    older[i] = static_cast<uint8_t>(255 - i * 53);
  }
  for (size_t p = 0; p < kPixels; ++p) weights[p] = static_cast<uint8_t>(p * 97);
  weights[0] = 0;
  weights[1] = 255;
  for (int a : {0, 1, 128, 254, 255}) {
    std::vector<uint8_t> out(kBytes, 7);
    CrossFadeRun(newer.data(), older.data(), out.data(), kBytes, static_cast<uint16_t>(a));
    for (size_t i = 0; i < kBytes; ++i) {
      ASSERT_EQ(out[i], M(newer[i], a) + M(older[i], 255 - a)) << a << " " << i;
    }
    for (size_t first : {0u, 1u}) {
      std::vector<uint8_t> alt(kBytes, 7);
      CrossFadeAlternateBytes(newer.data(), older.data(), alt.data(), kBytes,
                              static_cast<uint16_t>(a), first);
      for (size_t i = 0; i < kBytes; ++i) {
        ASSERT_EQ(alt[i], i % 2 == first ? out[i] : 7) << a << " " << first << " " << i;
      }
    }
  }
  std::vector<uint8_t> out(kBytes);
  FadeRunPixelWeights(newer.data(), older.data(), out.data(), weights.data(), kPixels);
  for (size_t i = 0; i < kBytes; ++i) {
    const int w = weights[i / 3];
    ASSERT_EQ(out[i], M(newer[i], w) + M(older[i], 255 - w)) << i;
  }
}

// An alpha picture of one pixel: colour on the left, mask on the right.
// Only the mask's blue byte counts: a mask that is not grey tells where the others are used.
Surface MaskPicture(Bgr colour, uint8_t mask, bool grey) {
  Surface s;
  s.Create(2, 1, 24);
  SetPixel(s, 0, 0, colour);
  SetPixel(s, 1, 0, grey ? Bgr{mask, mask, mask} : Bgr{mask, static_cast<uint8_t>(255 - mask), 77});
  s.transMode = kTransAlpha;
  return s;
}

TEST(GraphicsBltCell, AlphaMaskBlendsEveryCase) {
  const Bgr S{10, 200, 255}, D{250, 100, 3};
  struct Case {
    uint8_t mask;
    int32_t alpha;
    int32_t premultiplied;
  };
  const Case cases[] = {{0, -1, 0},   {255, -1, 0},  {128, -1, 0},  {37, -1, 0},
                        {0, 100, 0},  {200, 100, 0}, {128, 255, 0}, {0, -1, 1},
                        {128, -1, 1}, {255, -1, 1},  {90, 60, 1},   {40, 0, 1}};
  for (bool grey : {false, true})
    for (const Case& c : cases) {
      Surface src = MaskPicture(S, c.mask, grey);
      src.alpha = c.alpha;
      src.premultiplied = c.premultiplied;
      Surface dst = Solid(3, 3, D);
      Draw(src, dst, 1, 1);
      Bgr want;
      for (int k = 0; k < 3; ++k) {
        int m = c.mask, s = S[k], d = D[k];
        if (!c.premultiplied && c.alpha == -1) {
          want[k] = M(s, 255 - m) + M(d, m);
        } else if (!c.premultiplied) {
          int a2 = M(255 - m, c.alpha);
          want[k] = M(s, a2) + M(d, 255 - a2);
        } else if (c.alpha == -1) {
          want[k] = std::min(255, M(d, m) + s);
        } else {
          want[k] = std::min(255, M(d, m) + M(c.alpha, s));
        }
      }
      EXPECT_EQ(PixelAt(dst, 1, 1), want)
          << "mask " << int(c.mask) << " alpha " << c.alpha << " premultiplied " << c.premultiplied;
      EXPECT_EQ(PixelAt(dst, 0, 0), D);
      EXPECT_EQ(PixelAt(dst, 2, 1), D) << "the mask half is not drawn";
    }
  // The three landmarks: white shows the destination, black the picture, 128 mixes.
  for (auto [mask, want] :
       {std::pair<uint8_t, Bgr>{255, D},
        {0, S},
        {128, Bgr{uint8_t(M(10, 127) + M(250, 128)), uint8_t(M(200, 127) + M(100, 128)),
                  uint8_t(M(255, 127) + M(3, 128))}}}) {
    Surface src = MaskPicture(S, mask, false);
    Surface dst = Solid(1, 1, D);
    Draw(src, dst);
    EXPECT_EQ(PixelAt(dst, 0, 0), want) << int(mask);
  }
}

class GraphicsBltRows : public ::testing::TestWithParam<std::tuple<bool, int32_t, int32_t>> {};

TEST_P(GraphicsBltRows, AlphaBlendOverWholeRowsMatchesTable) {
  // Wide rows exercise the vector loops and their tails, with grey and coloured masks.
  const auto [grey, alpha, premultiplied] = GetParam();
  const int32_t w = 37;
  Surface src;
  src.Create(2 * w, 2, 24);
  Surface dst;
  dst.Create(w, 2, 24);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      SetPixel(src, x, y, {uint8_t(x * 7), uint8_t(255 - x), uint8_t(x * 13 + y)});
      uint8_t m = uint8_t(x * 29 + y * 50);
      SetPixel(src, w + x, y, {m, grey ? m : uint8_t(0), grey ? m : uint8_t(0)});
      SetPixel(dst, x, y, {uint8_t(x * 3), uint8_t(x * 11), uint8_t(200 - x)});
    }
  }
  Surface before = dst;
  src.transMode = kTransAlpha;
  src.alpha = alpha;
  src.premultiplied = premultiplied;
  Draw(src, dst);
  const int a = alpha == -1 ? 255 : alpha;
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      int m = src.At(w + x, y)[0];
      int a2 = M(255 - m, a);
      for (int k = 0; k < 3; ++k) {
        int s = src.At(x, y)[k], d = before.At(x, y)[k];
        int want = premultiplied ? std::min(255, M(d, m) + M(a, s)) : M(s, a2) + M(d, 255 - a2);
        ASSERT_EQ(dst.At(x, y)[k], want) << x << "," << y << " channel " << k;
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(MaskKinds, GraphicsBltRows,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(-1, 180),
                                            ::testing::Values(0, 1)));

TEST(GraphicsBltCell, CopyWithAndWithoutAlpha) {
  const Bgr S{1, 128, 254}, D{200, 7, 90};
  for (int32_t alpha : {-1, 255, 0, 64, 200}) {
    Surface src = Solid(2, 2, S);
    src.alpha = alpha;
    Surface dst = Solid(2, 2, D);
    Draw(src, dst);
    Bgr want = S;
    if (alpha != -1) {
      for (int k = 0; k < 3; ++k) want[k] = M(S[k], alpha) + M(D[k], 255 - alpha);
    }
    EXPECT_EQ(PixelAt(dst, 1, 1), want) << alpha;
  }
  // 255 draws exactly like no alpha.
  Surface a = Solid(1, 1, S), b = Solid(1, 1, S);
  a.alpha = 255;
  Surface da = Solid(1, 1, D), db = Solid(1, 1, D);
  Draw(a, da);
  Draw(b, db);
  EXPECT_EQ(PixelAt(da, 0, 0), PixelAt(db, 0, 0));
}

TEST(GraphicsBltCell, OutOfRangeAlphaIsCut) {
  const Bgr S{100, 100, 100}, D{50, 50, 50};
  for (auto [alpha, want] : {std::pair<int32_t, Bgr>{300, S}, {-7, D}}) {
    Surface src = Solid(1, 1, S);
    src.alpha = alpha;
    Surface dst = Solid(1, 1, D);
    Draw(src, dst);
    EXPECT_EQ(PixelAt(dst, 0, 0), want) << alpha;
  }
}

// A 2-cell 24-bit picture 4 x 2: cell 0 is columns 0-1, cell 1 columns 2-3.
//   top row:    K  A | B  R      K = top-left, R = top-right of the whole picture
//   bottom row: R  B | K  A
Surface KeyPicture(int32_t mode) {
  const Bgr K{1, 2, 3}, A{10, 20, 30}, B{40, 50, 60}, R{7, 8, 9};
  Surface s;
  s.Create(4, 2, 24);
  SetPixel(s, 0, 0, K);
  SetPixel(s, 1, 0, A);
  SetPixel(s, 2, 0, B);
  SetPixel(s, 3, 0, R);
  SetPixel(s, 0, 1, R);
  SetPixel(s, 1, 1, B);
  SetPixel(s, 2, 1, K);
  SetPixel(s, 3, 1, A);
  s.cellCount = 2;
  s.transMode = mode;
  return s;
}

TEST(GraphicsBltCell, KeysOnTwentyFourBitPictures) {
  const Bgr D{99, 99, 99}, K{1, 2, 3}, A{10, 20, 30}, B{40, 50, 60}, R{7, 8, 9};
  struct Case {
    int32_t mode;
    int32_t cell;
    Bgr want[2][2];  // [y][x]
  };
  const Case cases[] = {
      {kTransLeftUp, 0, {{D, A}, {R, B}}},
      {kTransLeftUp, 1, {{B, R}, {D, A}}},
      // rightup keys on the whole picture's top-right (R), not the cell's (A in cell 0).
      {kTransRightUp, 0, {{K, A}, {D, B}}},
      {kTransRightUp, 1, {{B, D}, {K, A}}},
      {kTransColorKey, 0, {{K, D}, {R, B}}},  // key set to A below
      {kTransCopy, 0, {{K, A}, {R, B}}},
      {7, 0, {{K, A}, {R, B}}},  // an unknown mode draws as copy
  };
  for (const Case& c : cases) {
    Surface src = KeyPicture(c.mode);
    src.cell = c.cell;
    src.keyBlue = 10, src.keyGreen = 20, src.keyRed = 30;
    Surface dst = Solid(2, 2, D);
    Draw(src, dst);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(PixelAt(dst, x, y), c.want[y][x])
            << "mode " << c.mode << " cell " << c.cell << " at " << x << "," << y;
  }
  // A keyed picture with alpha blends the pixels it draws and still skips the key.
  Surface src = KeyPicture(kTransLeftUp);
  src.alpha = 100;
  Surface dst = Solid(2, 2, D);
  Draw(src, dst);
  EXPECT_EQ(PixelAt(dst, 0, 0), D);
  Bgr want;
  for (int k = 0; k < 3; ++k) want[k] = M(A[k], 100) + M(D[k], 155);
  EXPECT_EQ(PixelAt(dst, 1, 0), want);
}

TEST(GraphicsBltCell, KeysOnEightBitPicturesUseTheIndex) {
  // Indices 0 and 1 have the same colour: only the key index is skipped.
  const Bgr D{5, 5, 5}, P0{200, 0, 0}, P2{0, 0, 200};
  const Surface base = Indexed(3, 2, {0, 2, 1, /**/ 1, 2, 0}, {P0, P0, P2});
  struct Case {
    int32_t mode;
    int32_t keyIndex;
    Bgr want[2][3];
  };
  const Case cases[] = {
      {kTransLeftUp, 0, {{D, P2, P0}, {P0, P2, D}}},
      {kTransRightUp, 0, {{P0, P2, D}, {D, P2, P0}}},
      {kTransColorKey, 2, {{P0, D, P0}, {P0, D, P0}}},
      {kTransColorKey, 300, {{P0, P2, P0}, {P0, P2, P0}}},  // matches no index
      {kTransCopy, 0, {{P0, P2, P0}, {P0, P2, P0}}},
  };
  for (const Case& c : cases) {
    Surface src = base;
    src.transMode = c.mode;
    src.keyIndex = c.keyIndex;
    Surface dst = Solid(3, 2, D);
    Draw(src, dst);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(PixelAt(dst, x, y), c.want[y][x]) << "mode " << c.mode << " at " << x << "," << y;
  }
  // Copy with alpha blends the palette colour.
  Surface src = base;
  src.alpha = 77;
  Surface dst = Solid(3, 2, D);
  Draw(src, dst);
  Bgr want;
  for (int k = 0; k < 3; ++k) want[k] = M(P2[k], 77) + M(D[k], 178);
  EXPECT_EQ(PixelAt(dst, 1, 0), want);
}

TEST(GraphicsBltCell, PicturesThatDrawNothing) {
  const Bgr D{9, 9, 9};
  Surface alpha8 = Indexed(2, 1, {1, 1}, {{0, 0, 0}, {255, 255, 255}});
  alpha8.transMode = kTransAlpha;
  Surface sixteen;
  sixteen.Create(2, 2, 16);
  Surface empty;
  for (Surface* src : {&alpha8, &sixteen, &empty}) {
    Surface dst = Solid(2, 2, D);
    Draw(*src, dst);
    EXPECT_EQ(PixelAt(dst, 0, 0), D);
  }
}

TEST(GraphicsBltCell, ClipsAndPlacesCellsOnTheScreen) {
  // 3 x 3 picture with distinct pixels, drawn partly outside the clip.
  Surface src;
  src.Create(3, 3, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(src, x, y, {uint8_t(10 * x + y + 1), 0, 0});
  const Bgr D{0, 0, 200};
  Surface dst = Solid(5, 5, D);
  const Rect clip{1, 1, 3, 2};
  Draw(src, dst, 0, 0, &clip);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      Bgr want = inside ? Bgr{uint8_t(10 * x + y + 1), 0, 0} : D;
      EXPECT_EQ(PixelAt(dst, x, y), want) << x << "," << y;
    }
  }
  // Far off-screen positions and a clip larger than the destination are harmless.
  Surface dst2 = Solid(5, 5, D);
  const Rect huge{-100, -100, 1000, 1000};
  Draw(src, dst2, 2147483600, -2147483600, &huge);
  Draw(src, dst2, 3, 3, &huge);
  EXPECT_EQ(PixelAt(dst2, 4, 4), (Bgr{12, 0, 0}));
  // The clip is cut to the screen size even when the destination is larger.
  Surface big = Solid(8, 8, D);
  BltCell(src, big, nullptr, 0, 0, 2, 2);
  EXPECT_EQ(PixelAt(big, 1, 1), (Bgr{12, 0, 0}));
  EXPECT_EQ(PixelAt(big, 2, 2), D);
}

TEST(GraphicsBltCell, CellPastTheEndDrawsTheLastCell) {
  Surface src = KeyPicture(kTransCopy);
  src.cell = 5;
  Surface dst = Solid(2, 2, {0, 0, 0});
  Draw(src, dst);
  EXPECT_EQ(src.cell, 1);
  EXPECT_EQ(PixelAt(dst, 0, 0), (Bgr{40, 50, 60}));
}

TEST(GraphicsSurface, BltIntoCutsToBothSurfaces) {
  Surface src;
  src.Create(3, 3, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(src, x, y, {uint8_t(10 * x + y), 1, 1});
  Surface dst = Solid(4, 4, {0, 0, 0});
  dst.BltInto(-1, 2, 3, 5, src, 0, 0);  // left column and bottom rows fall outside
  EXPECT_EQ(PixelAt(dst, 0, 2), (Bgr{10, 1, 1}));
  EXPECT_EQ(PixelAt(dst, 1, 3), (Bgr{21, 1, 1}));
  EXPECT_EQ(PixelAt(dst, 2, 2), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(dst, 0, 1), (Bgr{0, 0, 0}));
  dst.BltInto(0, 0, 100, 100, src, 2, 2);
  EXPECT_EQ(PixelAt(dst, 0, 0), (Bgr{22, 1, 1}));
  EXPECT_EQ(PixelAt(dst, 1, 0), (Bgr{0, 0, 0}));
  dst.BltInto(0, 0, 2, 2, src, -5, 0);  // nothing of the source there
  EXPECT_EQ(PixelAt(dst, 0, 0), (Bgr{22, 1, 1}));
  // Sizes a script could give: negative is empty, impossible ones are refused.
  Surface s;
  s.Create(-5, 10, 24);
  EXPECT_TRUE(s.empty());
  EXPECT_THROW(s.Create(1000000000, 1000, 24), std::length_error);
}

TEST(GraphicsBlend, MultiplyRunTintsEveryChannel) {
  // 300 pixels cross the kernel's internal block of 256 pixels.
  const size_t count = 300;
  std::vector<uint8_t> row(count * 3);
  for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7 + 3);
  std::vector<uint8_t> before = row;
  MultiplyRun(row.data(), count, 0x4080FF);  // red 0x40, green 0x80, blue 0xFF
  const uint8_t colour[3] = {0xFF, 0x80, 0x40};
  for (size_t i = 0; i < row.size(); ++i) ASSERT_EQ(row[i], M(before[i], colour[i % 3])) << i;
}

TEST(GraphicsBlend, MultiplyRectTintsOnlyTheRectangleCutToTheSurface) {
  Surface s;
  s.Create(300, 4, 24);
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = uint8_t(i * 13 + 5);
  Surface before = s;
  MultiplyRect(s, Rect{10, 1, 400, 2}, 0x4080FF);  // right edge beyond the surface
  const uint8_t colour[3] = {0xFF, 0x80, 0x40};
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      bool inside = x >= 10 && y >= 1 && y <= 2;
      for (int c = 0; c < 3; ++c) {
        uint8_t was = before.At(x, y)[c];
        ASSERT_EQ(s.At(x, y)[c], inside ? M(was, colour[c]) : was) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

// A picture first drawn with a grey mask and then given a mask that is not grey is drawn by the
// mask's blue byte (the weight of all three channels), not channel by channel.
TEST(GraphicsBltCell, ChangedMaskIsLookedAtAgain) {
  Surface pic = Solid(2, 1, Bgr{200, 100, 50});  // colour at x 0, mask at x 1
  pic.transMode = kTransAlpha;
  SetPixel(pic, 1, 0, Bgr{255, 255, 255});  // grey and fully transparent
  Surface dst = Solid(4, 1, Bgr{10, 20, 30});
  BltCell(pic, dst, nullptr, 0, 0, 4, 1);
  EXPECT_EQ(PixelAt(dst, 0, 0), (Bgr{10, 20, 30}));
  SetPixel(pic, 1, 0, Bgr{0, 255, 255});  // blue 0: opaque, whatever green and red say
  pic.PixelsChanged();
  BltCell(pic, dst, nullptr, 0, 0, 4, 1);
  EXPECT_EQ(PixelAt(dst, 0, 0), (Bgr{200, 100, 50}));
}

}  // namespace
}  // namespace mavelt::test
