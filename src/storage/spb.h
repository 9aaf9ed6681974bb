#pragma once

// SPB, the archives' lossless picture code for 24-bit pictures: width and height as 16-bit
// fields, then the blue, green and red channels one after the other, each a walk over the
// picture (even rows left to right, odd rows right to left) coded as a raw first value and
// groups of four deltas of a common bit width.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

// Largest picture the decoder makes; a stream carries no length, so a few bytes could otherwise
// ask for gigabytes.
constexpr int64_t kMaxSpbPixels = int64_t{1} << 24;

// Decodes a stream into a width x height 24-bit surface. Missing bytes at the end read as all
// one bits. False (out untouched) for a zero width or height or a picture larger than
// kMaxSpbPixels.
bool DecodeSpb(const uint8_t* data, size_t size, Surface& out);

// Encodes a 24-bit surface so that DecodeSpb gives it back exactly; empty for pictures that are
// not 24-bit, empty, or wider or higher than 65535 pixels.
std::vector<uint8_t> EncodeSpb(const Surface& picture);

}  // namespace mavelt
