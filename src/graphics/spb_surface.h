#pragma once

// SPB pictures (storage/spb.h) to and from 24-bit surfaces.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

// Decodes a stream into a 24-bit surface; false (out untouched) as DecodeSpb.
bool DecodeSpb(const uint8_t* data, size_t size, Surface& out);

// The SPB stream of a 24-bit surface; empty for other depths and as EncodeSpb.
std::vector<uint8_t> EncodeSpb(const Surface& picture);

}  // namespace mavelt
