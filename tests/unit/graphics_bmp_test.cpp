// BMP reading of every depth and compression, hostile files, and writing.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/bmp.h"
#include "graphics_fixture.h"

namespace mavelt::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian: the low byte goes first and bits above 16 are dropped by the casts, so 0x1234 is
// stored as 34 12.
void Put16(Bytes& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
// Stores the low half before the high half, which keeps the whole value little-endian. A negative
// height arrives as its unsigned pattern: -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
void Put32(Bytes& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// The member order matters: the case tables below fill this struct by position, from width through
// to pixels.
struct BmpShape {
  int32_t width = 1;
  int32_t height = 1;  // negative: top-down
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<Bgr> palette;
  std::vector<uint32_t> masks;  // after the header (bit fields)
  Bytes pixels;                 // as stored
};

// Builds a file from a 14-byte file header, a 40-byte info header, the palette, the masks and the
// pixels. Nothing is checked or padded here, so the caller must supply rows that are already
// padded to four bytes and in the stored order.
Bytes MakeBmp(const BmpShape& s) {
  // Palette and masks are gathered before the headers are written because the pixel offset depends
  // on their size. Two palette entries take 8 bytes and move the pixels to 54 + 8 = 62.
  Bytes extra;
  for (const Bgr& c : s.palette) {
    extra.insert(extra.end(), {c[0], c[1], c[2], 0});
  }
  for (uint32_t m : s.masks) Put32(extra, m);
  Bytes v{'B', 'M'};
  uint32_t offset = 54 + uint32_t(extra.size());
  Put32(v, offset + uint32_t(s.pixels.size()));
  Put32(v, 0);
  Put32(v, offset);
  Put32(v, 40);
  Put32(v, uint32_t(s.width));
  Put32(v, uint32_t(s.height));
  Put16(v, 1);
  Put16(v, s.bits);
  Put32(v, s.compression);
  Put32(v, uint32_t(s.pixels.size()));
  Put32(v, 0);
  Put32(v, 0);
  Put32(v, s.colorsUsed);
  Put32(v, 0);
  v.insert(v.end(), extra.begin(), extra.end());
  v.insert(v.end(), s.pixels.begin(), s.pixels.end());
  return v;
}

bool Decode(const Bytes& b, Surface& s) {
  return DecodeBmp(b.data(), b.size(), s);
}

// Bytes run blue, green, red, which is why red has its 255 in the last place.
const Bgr kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

// Two pixels of three bytes make 6, rounded up to a stride of 8. Surface rows count from the top,
// so the first stored row is expected at y = 1.
TEST(GraphicsBmp, TwentyFourBitRowsArePaddedAndBottomUp) {
  BmpShape s;
  s.width = 2;
  s.height = 2;
  // Bottom row first: red, green, pad; then blue, white, pad.
  s.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  Surface out;
  ASSERT_TRUE(Decode(MakeBmp(s), out));
  EXPECT_EQ(out.bitsPerPixel, 24);
  EXPECT_EQ(out.stride, 8);
  EXPECT_EQ(PixelAt(out, 0, 1), kRed);
  EXPECT_EQ(PixelAt(out, 1, 1), kGreen);
  EXPECT_EQ(PixelAt(out, 0, 0), kBlue);
  EXPECT_EQ(PixelAt(out, 1, 0), kWhite);
  // Top-down storage gives the same picture.
  s.height = -2;
  // The same picture with its two stored rows swapped. Comparing the complete pixel vectors also
  // compares the padding bytes.
  s.pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  Surface td;
  ASSERT_TRUE(Decode(MakeBmp(s), td));
  EXPECT_EQ(td.pixels, out.pixels);
}

TEST(GraphicsBmp, OtherDepthsBecomeTwentyFourBit) {
  struct Case {
    const char* name;
    BmpShape request;
    std::vector<Bgr> want;  // the bottom row, left to right (height 1)
  };
  // Packed pixels start at the high bits: 1011 gives indices 1, 0, 1, 1 and byte 0x12 gives 1,
  // then 2. In the 555 case 0x4210 holds 16 in each channel, widened to 8 bits as 16 * 8 + 16 / 4
  // = 132. The 32-bit case shows that the fourth byte, 99, is ignored, and the masked one puts red
  // in the low byte, so 9, 8, 7 reads back as blue 7, green 8, red 9.
  const Case cases[] = {
      {"1 bit",
       {4, 1, 1, 0, 0, {kBlack, kRed}, {}, {0b10110000, 0, 0, 0}},
       {kRed, kBlack, kRed, kRed}},
      {"4 bit",
       {3, 1, 4, 0, 3, {kBlack, kGreen, kBlue}, {}, {0x12, 0x00, 0, 0}},
       {kGreen, kBlue, kBlack}},
      {"16 bit 555",
       {3, 1, 16, 0, 0, {}, {}, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42, 0, 0}},
       {kRed, kGreen, {132, 132, 132}}},
      {"16 bit 565",
       {2, 1, 16, 3, 0, {}, {0xF800, 0x07E0, 0x001F}, {0x1F, 0x00, 0xE0, 0x07}},
       {kBlue, kGreen}},
      {"32 bit", {2, 1, 32, 0, 0, {}, {}, {1, 2, 3, 99, 4, 5, 6, 99}}, {{1, 2, 3}, {4, 5, 6}}},
      {"32 bit fields",
       {1, 1, 32, 3, 0, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {9, 8, 7, 0}},
       {{7, 8, 9}}},
      // RLE4: a run of 3 alternating 1,2; then absolute 3 pixels 0,1,0 (2 bytes, padded to
      // 2); end of picture.
      {"RLE4",
       {6, 1, 4, 2, 3, {kBlack, kRed, kWhite}, {}, {3, 0x12, 0, 3, 0x01, 0x00, 0, 1}},
       {kRed, kWhite, kRed, kBlack, kRed, kBlack}},
  };
  for (const Case& c : cases) {
    Surface out;
    ASSERT_TRUE(Decode(MakeBmp(c.request), out)) << c.name;
    EXPECT_EQ(out.bitsPerPixel, 24) << c.name;
    // This has to stop the test on a mismatch, because the loop below reads columns up to the
    // expected width.
    ASSERT_EQ(out.width, int32_t(c.want.size())) << c.name;
    for (size_t x = 0; x < c.want.size(); ++x) {
      EXPECT_EQ(PixelAt(out, int32_t(x), 0), c.want[x]) << c.name << " x " << x;
    }
  }
}

// Eight-bit pictures keep their indices, so the checks read index bytes and palette bytes instead
// of colours. The palette is filled up to 256 entries although the file holds two, while
// colorsUsed remembers the 2.
TEST(GraphicsBmp, EightBitStaysIndexedWithItsPalette) {
  BmpShape s;
  s.width = 3;
  s.height = 1;
  s.bits = 8;
  s.colorsUsed = 2;
  s.palette = {kBlue, kRed};
  s.pixels = {1, 0, 1, 0};
  Surface out;
  ASSERT_TRUE(Decode(MakeBmp(s), out));
  EXPECT_EQ(out.bitsPerPixel, 8);
  EXPECT_EQ(out.paletteEntries(), 256);
  EXPECT_EQ(out.colorsUsed, 2);
  EXPECT_EQ(*out.At(0, 0), 1);
  EXPECT_EQ(*out.At(1, 0), 0);
  // Palette entries are four bytes wide: bytes 4 and 6 are the blue and red of entry 1, which is
  // kRed.
  EXPECT_EQ(out.palette[4], 0);
  EXPECT_EQ(out.palette[6], 255);
  // RLE8 too: run of 2 x index 1, end of line, delta (1, 0), absolute 3: 0, 1, 0 (padded),
  // end of picture. Row 0 (bottom): 1 1 0 0; row 1: 0 0 1 0 ... cut at width 4.
  BmpShape r;
  r.width = 4;
  r.height = 2;
  r.bits = 8;
  r.compression = 1;
  r.palette = {kBlack, kRed};
  r.colorsUsed = 2;
  r.pixels = {2, 1, 0, 0, 0, 2, 1, 0, 0, 3, 0, 1, 1, 0, 0, 1};
  Surface rle;
  ASSERT_TRUE(Decode(MakeBmp(r), rle));
  EXPECT_EQ(rle.bitsPerPixel, 8);
  // The delta skips column 0 of the top row, and the absolute run puts 0, 1, 1 in columns 1 to 3.
  // Pixels the stream does not reach, here the end of the bottom row, are index 0.
  const uint8_t bottom[4] = {1, 1, 0, 0}, top[4] = {0, 0, 1, 1};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(*rle.At(x, 1), bottom[x]) << x;
    EXPECT_EQ(*rle.At(x, 0), top[x]) << x;
  }
}

TEST(GraphicsBmp, DamagedFilesFailOrDecodePartly) {
  BmpShape good;
  good.width = 2;
  good.height = 2;
  good.pixels.assign(16, 0x55);
  const Bytes base = MakeBmp(good);
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
  };
  // Copies the good file and overwrites bytes from a given offset: 14 is the header size, 18 the
  // width, 22 the height, 28 the bits and 30 the compression. There is no bounds check, so a patch
  // must fit in the 70 bytes of the base.
  auto with = [&](size_t at, std::vector<uint8_t> b) {
    Bytes v = base;
    for (size_t i = 0; i < b.size(); ++i) v[at + i] = b[i];
    return v;
  };
  // Patches are little-endian, so {0, 0, 0, 1} is 0x01000000. In the pixel count case both sides
  // are 32767, and it is their product, over a billion, that must be refused.
  const Case cases[] = {
      {"empty", {}, false},
      {"signature", with(0, {'X'}), false},
      {"header cut", Bytes(base.begin(), base.begin() + 30), false},
      {"header size 20", with(14, {20, 0, 0, 0}), false},
      {"header size huge", with(14, {0, 0, 0, 1}), false},
      {"zero width", with(18, {0, 0, 0, 0}), false},
      {"huge width", with(18, {0, 0, 0, 0x7F}), false},
      {"too many pixels", with(18, {0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0}), false},
      {"bits 7", with(28, {7}), false},
      {"jpeg compression", with(30, {4}), false},
      {"RLE8 on 24 bits", with(30, {1}), false},
      {"pixels cut", Bytes(base.begin(), base.end() - 5), true},
  };
  for (const Case& c : cases) {
    Surface out;
    EXPECT_EQ(DecodeBmp(c.bytes.data(), c.bytes.size(), out), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_TRUE(out.empty()) << c.name;
    }
  }
  // A cut file keeps the rows it holds: the bottom row is there, the top one black.
  Surface cut;
  // Eleven of the 16 pixel bytes remain: the full 8-byte bottom row and three bytes of the top
  // one. The top left pixel is still expected black, so an incomplete row is dropped as a whole.
  Bytes b(base.begin(), base.end() - 5);
  ASSERT_TRUE(DecodeBmp(b.data(), b.size(), cut));
  EXPECT_EQ(PixelAt(cut, 0, 1), (Bgr{0x55, 0x55, 0x55}));
  EXPECT_EQ(PixelAt(cut, 0, 0), kBlack);
  // RLE runs and deltas past the picture's edges are cut, not written.
  BmpShape r;
  r.width = 2;
  r.height = 2;
  r.bits = 8;
  r.compression = 1;
  r.palette = {kBlack, kRed};
  // A run of 255 on a row of two, a delta to far outside, another long run, then an absolute block
  // that announces 255 bytes with two left. Decoding still succeeds and keeps what the first run
  // wrote.
  r.pixels = {255, 1, 0, 2, 200, 200, 255, 1, 0, 255, 1, 2};
  Surface rle;
  ASSERT_TRUE(Decode(MakeBmp(r), rle));
  EXPECT_EQ(*rle.At(1, 1), 1);
}

TEST(GraphicsBmp, WrittenFilesReadBackTheSame) {
  Surface pic;
  pic.Create(3, 2, 24);
  SetPixel(pic, 0, 0, kRed);
  SetPixel(pic, 2, 1, {1, 2, 3});
  Bytes bytes = EncodeBmp(pic);
  // Three pixels take 9 bytes, padded to 12, for each of two rows; with the headers that is 78
  // bytes.
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 54 + 24);
  Surface back;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.pixels, pic.pixels);

  // With two colours used, just two palette entries are written, so the pixels start at 62. The
  // palette comparison covers the entries that were not stored as well.
  Surface idx = Indexed(2, 1, {0, 1}, {kGreen, kBlue});
  idx.colorsUsed = 2;
  bytes = EncodeBmp(idx);
  ASSERT_EQ(bytes.size(), 54u + 2 * 4 + 4);
  EXPECT_EQ(bytes[10], 54 + 8);
  Surface back8;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), back8));
  EXPECT_EQ(back8.bitsPerPixel, 8);
  EXPECT_EQ(back8.pixels, idx.pixels);
  EXPECT_EQ(back8.palette, idx.palette);
  // Without colours used the whole 256-entry palette is written.
  idx.colorsUsed = 0;
  EXPECT_EQ(EncodeBmp(idx).size(), 54u + 256 * 4 + 4);
}

}  // namespace
}  // namespace mavelt::test
