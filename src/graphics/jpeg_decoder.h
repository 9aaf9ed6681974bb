#pragma once

// JPEG pictures through libjpeg-turbo, decoded at their own pixel size into a 24-bit surface.

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

namespace mavelt {

// Largest picture a decoder accepts, in pixels: a hostile header cannot make the engine
// allocate more than this (three bytes a pixel).
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// Decodes a whole JPEG file held in memory into out (24-bit, bottom-up BGR). Grey and CMYK
// pictures are converted. False, with out untouched, when the data is not a picture it can
// decode; damaged data never reads or writes outside the buffers. Pictures of more than
// maxPixels are refused.
bool DecodeJpeg(const uint8_t* data, size_t size, Surface& out,
                int64_t maxPixels = kMaxPicturePixels);

}  // namespace mavelt
