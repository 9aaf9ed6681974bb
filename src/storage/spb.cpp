/*
 * Decodes and encodes SPB pictures through a bit stream. Both directions run the same Walk once
 * for each channel and handle four pixels at a time: a width code comes first, then four fields of
 * that width, each relative to the value before it. The decoder and the encoder must agree on the
 * walk, the width codes and the running value prev, which is carried from group to group; a change
 * to one side needs the matching change on the other.
 */
#include "storage/spb.h"

#include "storage/bit_stream.h"

namespace mavelt {

namespace {

constexpr int kSizeBits = 16;
constexpr int kRawBits = 8;
constexpr int kCodeBits = 3;
constexpr int kGroupSize = 4;
constexpr int kChannels = 3;
constexpr int kBytesPerPixel = 3;
constexpr int kRowAlign = 4;
constexpr uint32_t kCodeRepeat = 0;  // b = 0: the group repeats prev
constexpr uint32_t kCodeRaw = 6;     // b = 8: raw values
constexpr uint32_t kCodeSmall = 7;   // one more bit: b = 1 or 2
constexpr int kCodeWidthOffset = 2;  // codes 1..5: b = code + 2
constexpr int kMaxDeltaBits = 7;
constexpr uint32_t kMaxDimension = 65535;

// The order in which a channel visits the pixels: even rows left to right, odd rows right to
// left. Only the first step after the raw first value skips the row-end rule, so a picture one
// pixel wide has its first group member outside the picture.
struct Walk {
  // Starts at 1 because pixel 0 is the channel's raw first value.
  int32_t x = 1;
  int32_t y = 0;
  int32_t dir = 1;
  // At a row end x stays in the same column and only y advances. For width 3 the walk goes (1,0),
  // (2,0), (2,1), (1,1), (0,1), (0,2).
  void Step(int32_t width) {
    x += dir;
    if (x < 0) {
      x = 0;
      ++y;
      dir = 1;
    } else if (x >= width) {
      x = width - 1;
      ++y;
      dir = -1;
    }
  }
};

int WidthOfCode(BitReader& in) {
  uint32_t k = in.ReadOrOnes(kCodeBits);
  if (k == kCodeRepeat) return 0;
  if (k == kCodeSmall) return static_cast<int>(in.ReadOrOnes(1)) + 1;
  // Codes 1 to 5 give widths 3 to 7, and code 6 gives 8, which is kRawBits.
  return static_cast<int>(k) + kCodeWidthOffset;
}

// Smallest delta width that holds every step of the group (8: raw values).
int WidthForDeltas(const int32_t* deltas) {
  bool all_zero = true;
  for (int i = 0; i < kGroupSize; ++i) all_zero = all_zero && deltas[i] == 0;
  if (all_zero) return 0;
  for (int b = 1; b <= kMaxDeltaBits; ++b) {
    // Width b holds steps from -(up - 1) to up, one more upwards than downwards: b = 3 covers -3
    // to 4. A step of -4 would map to 8, which needs a fourth bit.
    int32_t up = int32_t{1} << (b - 1);
    bool fits = true;
    for (int i = 0; i < kGroupSize; ++i) fits = fits && deltas[i] <= up && deltas[i] > -up;
    if (fits) return b;
  }
  return kRawBits;
}

}  // namespace

bool ReadSpbSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  BitReader in(data, size);
  width = static_cast<int32_t>(in.ReadOrOnes(kSizeBits));
  height = static_cast<int32_t>(in.ReadOrOnes(kSizeBits));
  // Width and height are set even when the result is false. Two 16-bit sizes can overflow 32 bits
  // when multiplied, hence the 64-bit product.
  return width != 0 && height != 0 && int64_t{width} * height <= kMaxSpbPixels;
}

bool DecodeSpb(const uint8_t* data, size_t size, BgrPicture& out) {
  BitReader in(data, size);
  int32_t width = static_cast<int32_t>(in.ReadOrOnes(kSizeBits));
  int32_t height = static_cast<int32_t>(in.ReadOrOnes(kSizeBits));
  if (width == 0 || height == 0) return false;
  if (int64_t{width} * height > kMaxSpbPixels) return false;
  out.width = width;
  out.height = height;
  // Rounds the row up to whole 4-byte units: 5 pixels are 15 bytes, so the stride is 16.
  out.stride = static_cast<int32_t>((int64_t{width} * kBytesPerPixel + kRowAlign - 1) / kRowAlign *
                                    kRowAlign);
  out.pixels.assign(static_cast<size_t>(out.stride) * static_cast<size_t>(height), 0);
  uint8_t* pixels = out.pixels.data();
  const size_t stride = static_cast<size_t>(out.stride);
  // The walk counts rows from the top, but the top row is stored last.
  const size_t topRow = static_cast<size_t>(height - 1) * stride;
  for (int c = 0; c < kChannels; ++c) {
    // prev is kept unclamped; unsigned arithmetic wraps without changing its low 8 bits.
    uint32_t prev = in.ReadOrOnes(kRawBits);
    pixels[topRow + static_cast<size_t>(c)] = static_cast<uint8_t>(prev);
    Walk walk;
    // The picture size ends this loop, not the input. Past the end of the stream each group reads
    // as code 7, width 2 and fields of 3, so it still advances.
    while (walk.y < height) {
      int b = WidthOfCode(in);
      for (int i = 0; i < kGroupSize; ++i) {
        uint32_t value = prev;
        if (b == kRawBits) {
          value = in.ReadOrOnes(kRawBits);
        } else if (b > 0) {
          uint32_t d = in.ReadOrOnes(b);
          // Odd fields step up and even fields step down: 1, 2, 3, 4 mean +1, -1, +2, -2.
          value = (d & 1u) ? prev + (d + 1) / 2 : prev - d / 2;
        }
        // The last group can run past the final pixel; its extra members are read but not stored.
        if (walk.x < width && walk.y < height) {
          size_t row = static_cast<size_t>(height - 1 - walk.y) * stride;
          pixels[row + static_cast<size_t>(walk.x) * kBytesPerPixel + c] =
              static_cast<uint8_t>(value);
        }
        prev = value;
        walk.Step(width);
      }
    }
  }
  return true;
}

std::vector<uint8_t> EncodeSpb(const BgrPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  if (static_cast<uint32_t>(picture.width) > kMaxDimension ||
      static_cast<uint32_t>(picture.height) > kMaxDimension) {
    return {};
  }
  // Also guarantees that every read through pixel() below stays inside the bytes.
  if (int64_t{picture.stride} < int64_t{picture.width} * kBytesPerPixel ||
      static_cast<uint64_t>(picture.pixels.size()) <
          static_cast<uint64_t>(picture.stride) * static_cast<uint64_t>(picture.height)) {
    return {};
  }
  const int32_t width = picture.width;
  const int32_t height = picture.height;
  auto pixel = [&](int32_t x, int32_t y, int c) {
    size_t row = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(picture.stride);
    return int32_t{picture.pixels[row + static_cast<size_t>(x) * kBytesPerPixel + c]};
  };
  BitWriter out;
  out.Put(static_cast<uint32_t>(width), kSizeBits);
  out.Put(static_cast<uint32_t>(height), kSizeBits);
  for (int c = 0; c < kChannels; ++c) {
    int32_t prev = pixel(0, 0, c);
    out.Put(static_cast<uint32_t>(prev), kRawBits);
    Walk walk;
    while (walk.y < height) {
      int32_t values[kGroupSize];
      int32_t deltas[kGroupSize];
      int32_t last = prev;
      for (int i = 0; i < kGroupSize; ++i) {
        // Members outside the picture are read and dropped: repeat the last value for them.
        int32_t v = (walk.x < width && walk.y < height) ? pixel(walk.x, walk.y, c) : last;
        values[i] = v;
        deltas[i] = v - last;
        last = v;
        walk.Step(width);
      }
      // One width serves all four members, so the largest step decides. Deltas 3, -3, 0, 4 need
      // width 3: code 1, then the fields 5, 6, 0, 7.
      int b = WidthForDeltas(deltas);
      if (b == 0) {
        out.Put(kCodeRepeat, kCodeBits);
      } else if (b <= 2) {
        out.Put(kCodeSmall, kCodeBits);
        out.Put(static_cast<uint32_t>(b - 1), 1);
      } else if (b == kRawBits) {
        out.Put(kCodeRaw, kCodeBits);
      } else {
        out.Put(static_cast<uint32_t>(b - kCodeWidthOffset), kCodeBits);
      }
      if (b > 0) {
        for (int i = 0; i < kGroupSize; ++i) {
          if (b == kRawBits) {
            out.Put(static_cast<uint32_t>(values[i]), kRawBits);
          } else {
            int32_t d = deltas[i];
            // The inverse of the decoder's mapping: 3 becomes 5 and -3 becomes 6.
            out.Put(static_cast<uint32_t>(d > 0 ? 2 * d - 1 : -2 * d), b);
          }
        }
      }
      // Includes members outside the picture, just as the decoder updates its prev.
      prev = last;
    }
  }
  return out.Finish();
}

}  // namespace mavelt
