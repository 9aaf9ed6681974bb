// The archive codecs: LZSS and SPB decoding on hand-made streams, and the encoders' round trips.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/spb_surface.h"
#include "storage/lzss.h"
#include "storage/spb.h"

namespace mavelt::test {
namespace {

// Bytes from a string of '0' and '1' (other characters ignored), padded with zero bits.
std::vector<uint8_t> Bits(const std::string& text) {
  std::vector<uint8_t> out;
  int used = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (used % 8 == 0) out.push_back(0);
    out.back() = static_cast<uint8_t>(out.back() | ((c - '0') << (7 - used % 8)));
    ++used;
  }
  return out;
}

std::string Decoded(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out = DecodeLzss(stream.data(), stream.size());
  return std::string(out.begin(), out.end());
}

TEST(Lzss, HandMadeStreams) {
  struct Case {
    const char* bits;
    std::string expected;
  } cases[] = {
      // A copy from 236 with count 0 at the start: two of the initial spaces.
      {"0 11101100 0000", "  "},
      // A literal, then a copy from w - 1 with count 15: the last byte 17 more times.
      {"1 01000001 0 11101111 1111", std::string(18, 'A')},
      // Literals; a trailing partial token (a flag and five bits) outputs nothing.
      {"1 01100001 1 01100010 1 10101", "ab"},
      // A copy that reads the bytes it has just written: "xy" then "xyxyx".
      {"1 01111000 1 01111001 0 11101111 0011", "xyxyxyx"},
      // A copy across the window's end: 17 literals fill 239..255, so the copy from 255 writes
      // position 0 before it reads it there.
      {"1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 "
       "1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 1 00110000 "
       "1 00110000 1 00110000 1 00110001 0 11111111 0000",
       "0000000000000000111"},
      // No input, no output.
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(Bits(c.bits)), c.expected) << c.bits;
  }
}

TEST(Lzss, OutputNeverPassesCapacity) {
  std::vector<uint8_t> stream = Bits("1 01000001 0 11101111 1111");
  std::vector<uint8_t> out(20, 0xEE);
  EXPECT_EQ(DecodeLzss(stream.data(), stream.size(), out.data(), 5), 5u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 5), "AAAAA");
  EXPECT_EQ(out[5], 0xEE);
  EXPECT_EQ(DecodeLzss(stream.data(), 0, out.data(), out.size()), 0u);
}

TEST(Lzss, SinkGetsEverythingAndCanStop) {
  std::vector<uint8_t> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  std::vector<uint8_t> stream = EncodeLzss(data.data(), data.size());
  std::vector<uint8_t> got;
  size_t total = DecodeLzss(stream.data(), stream.size(), [&](const uint8_t* p, size_t n) {
    got.insert(got.end(), p, p + n);
    return true;
  });
  EXPECT_EQ(total, data.size());
  EXPECT_EQ(got, data);
  int calls = 0;
  DecodeLzss(stream.data(), stream.size(), [&](const uint8_t*, size_t) { return ++calls < 1; });
  EXPECT_EQ(calls, 1);
}

TEST(Lzss, RoundTrip) {
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> inputs = {
      {},
      {'a'},
      std::vector<uint8_t>(1000, ' '),
      std::vector<uint8_t>(1000, 0),
      std::vector<uint8_t>(5000, 0xFF),
  };
  std::string text;
  while (text.size() < 20000) text += "The quick brown fox jumps over the lazy dog. ";
  inputs.emplace_back(text.begin(), text.end());
  std::vector<uint8_t> noise(30000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  inputs.push_back(noise);
  std::vector<uint8_t> few(30000);
  for (uint8_t& b : few) b = static_cast<uint8_t>(rng() % 3);
  inputs.push_back(few);
  for (const auto& input : inputs) {
    std::vector<uint8_t> stream = EncodeLzss(input.data(), input.size());
    EXPECT_EQ(DecodeLzss(stream.data(), stream.size()), input) << input.size();
  }
  // Repetitive data gets much smaller.
  EXPECT_LT(EncodeLzss(inputs[5].data(), inputs[5].size()).size(), text.size() / 4);
}

TEST(Lzss, EncoderNeverCopiesUnsetWindowPositions) {
  // Positions 239..255 are not part of the initial window: leading zeros must start with a
  // literal (flag 1), not a copy of whatever those positions hold.
  std::vector<uint8_t> zeros(40, 0);
  std::vector<uint8_t> stream = EncodeLzss(zeros.data(), zeros.size());
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(stream[0] & 0x80, 0x80);
}

// A hand-made SPB stream: 16-bit width and height, then the channels' bits.
std::vector<uint8_t> SpbStream(int width, int height, const std::string& channels) {
  std::string bits;
  for (int i = 15; i >= 0; --i) bits += ((width >> i) & 1) ? '1' : '0';
  for (int i = 15; i >= 0; --i) bits += ((height >> i) & 1) ? '1' : '0';
  return Bits(bits + channels);
}

// The blue channel of a decoded picture, top row first.
std::vector<int> Blue(const Surface& s) {
  std::vector<int> out;
  Surface copy = s;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) out.push_back(copy.At(x, y)[0]);
  }
  return out;
}

TEST(Spb, HandMadeStreams) {
  // Raw groups: code 6 then four 8-bit values.
  const std::string raw = "110";
  struct Case {
    int width, height;
    std::string blue;  // channel 0; channels 1 and 2 are left to the truncation rule
    std::vector<int> expected;
  } cases[] = {
      // 2 x 2: (0,0) raw, then (1,0), (1,1), (0,1) and a fourth member outside.
      {2, 2, "00000001" + raw + "00000010 00000011 00000100 00000101", {1, 2, 4, 3}},
      // Code 0 repeats prev for four pixels without reading more bits; then raw.
      {5, 1, "00001010 000" + raw + "00000001 00000010 00000011 00000100", {10, 10, 10, 10, 10}},
      // b = 3: d = 5 gives prev + 3, d = 4 gives prev - 2, d = 0 keeps, d = 7 gives + 4.
      {5, 1, "00010100 001 101 100 000 111", {20, 23, 21, 21, 25}},
      // b = 1 (code 7, e = 0) and b = 2 (code 7, e = 1): d = 1 is +1, d = 2 is -1, d = 3 is +2.
      {5, 1, "00010100 111 0 1 1 0 1", {20, 21, 22, 22, 23}},
      {5, 1, "00010100 111 1 11 10 01 00", {20, 22, 21, 22, 22}},
      // One pixel wide: the first group member is outside (x = 1 of row 0) and dropped.
      {1, 3, "00000111" + raw + "11111111 00001000 00001001 00001010", {7, 8, 9}},
      // prev is not clamped: 250 + 8 + 8 stores 2 and 10, then - 7 stores 3.
      {4, 1, "11111010 011 01111 01111 01110 00000", {250, 2, 10, 3}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> stream = SpbStream(c.width, c.height, c.blue);
    Surface s;
    ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), s)) << c.blue;
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.bitsPerPixel, 24);
    EXPECT_EQ(Blue(s), c.expected) << c.blue;
  }
}

TEST(Spb, GroupsRunAcrossRowsAndMissingBytesReadAsOnes) {
  // 3 x 2: after (0,0) the walk is (1,0) (2,0) | (2,1) (1,1) | (0,1) and three dropped members.
  std::vector<uint8_t> stream =
      SpbStream(3, 2, "00000000 110 00000001 00000010 00000011 00000100 110 00000101");
  Surface s;
  ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), s));
  EXPECT_EQ(Blue(s), (std::vector<int>{0, 1, 2, 5, 4, 3}));
  // 2 x 1 ending after blue's raw value: the rest reads as ones (code 7, e = 1: b = 2, d = 3:
  // +2 each step); green and red start from a raw 255.
  std::vector<uint8_t> cut = SpbStream(2, 1, "00000011");
  ASSERT_EQ(cut.size(), 5u);
  ASSERT_TRUE(DecodeSpb(cut.data(), cut.size(), s));
  EXPECT_EQ(s.At(0, 0)[0], 3);
  EXPECT_EQ(s.At(1, 0)[0], 5);
  EXPECT_EQ(s.At(0, 0)[1], 255);
  EXPECT_EQ(s.At(1, 0)[1], 1);
  EXPECT_EQ(s.At(1, 0)[2], 1);
}

TEST(Spb, RefusesEmptyAndHugePictures) {
  Surface s;
  std::vector<uint8_t> zero_width = SpbStream(0, 5, "");
  EXPECT_FALSE(DecodeSpb(zero_width.data(), zero_width.size(), s));
  std::vector<uint8_t> huge = SpbStream(65535, 65535, "");
  EXPECT_FALSE(DecodeSpb(huge.data(), huge.size(), s));
  EXPECT_FALSE(DecodeSpb(nullptr, 0, s));  // all ones: 65535 x 65535
  EXPECT_TRUE(s.empty());
}

TEST(Spb, RoundTrip) {
  std::mt19937 rng(11);
  struct Size {
    int w, h;
  } sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 7}, {64, 33}, {255, 3}};
  for (Size size : sizes) {
    for (int style = 0; style < 3; ++style) {
      Surface picture;
      picture.Create(size.w, size.h, 24);
      for (int y = 0; y < size.h; ++y) {
        for (int x = 0; x < size.w; ++x) {
          uint8_t* p = picture.At(x, y);
          for (int c = 0; c < 3; ++c) {
            if (style == 0) p[c] = static_cast<uint8_t>(rng());
            if (style == 1) p[c] = static_cast<uint8_t>(x * 3 + y * 5 + c * 40 + rng() % 5);
            if (style == 2) p[c] = static_cast<uint8_t>(c * 100);
          }
        }
      }
      std::vector<uint8_t> stream = EncodeSpb(picture);
      Surface back;
      ASSERT_TRUE(DecodeSpb(stream.data(), stream.size(), back));
      EXPECT_EQ(back.width, size.w);
      EXPECT_EQ(back.height, size.h);
      EXPECT_EQ(back.pixels, picture.pixels) << size.w << "x" << size.h << " style " << style;
    }
  }
  Surface palette;
  palette.Create(4, 4, 8);
  EXPECT_TRUE(EncodeSpb(palette).empty());
}

}  // namespace
}  // namespace mavelt::test
