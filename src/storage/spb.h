#pragma once

// SPB, the archives' lossless picture code for 24-bit pictures: width and height as 16-bit
// fields, then the blue, green and red channels one after the other, each a walk over the
// picture (even rows left to right, odd rows right to left) coded as a raw first value and
// groups of four deltas of a common bit width.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mavelt {

// A 24-bit picture as plain bytes: rows bottom-up, each padded to a multiple of 4 bytes, pixels
// blue-green-red (the layout of a 24-bit bitmap, which a surface takes as it is).
struct BgrPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // bytes a row
  std::vector<uint8_t> pixels;
};

// Largest picture the decoder makes; a stream carries no length, so a few bytes could otherwise
// ask for gigabytes.
constexpr int64_t kMaxSpbPixels = int64_t{1} << 24;

// The picture size a stream declares (its first 32 bits, missing bytes read as one bits), as
// DecodeSpb would make it; false when DecodeSpb would refuse it.
bool ReadSpbSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// Decodes a stream into a width x height picture. Missing bytes at the end read as all one
// bits. False (out untouched) for a zero width or height or a picture larger than
// kMaxSpbPixels. (graphics/spb_surface.h decodes into a surface.)
bool DecodeSpb(const uint8_t* data, size_t size, BgrPicture& out);

// Encodes a picture so that DecodeSpb gives it back exactly; empty for an empty picture, one
// wider or higher than 65535 pixels, or one whose rows do not fit its stride and bytes.
std::vector<uint8_t> EncodeSpb(const BgrPicture& picture);

}  // namespace mavelt
