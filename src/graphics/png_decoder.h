#pragma once

// PNG pictures through libpng, decoded into a 24-bit surface.

#include <cstddef>
#include <cstdint>

#include "graphics/jpeg_decoder.h"
#include "graphics/surface.h"

namespace mavelt {

// Decodes a whole PNG file held in memory into out (24-bit, bottom-up BGR).
// With alphaAsMask and a picture that has transparency (an alpha channel or tRNS), the result
// is an `alpha` picture: each of the cellCount cells of the file becomes its colour part followed
// by its mask (255 - alpha, white is transparent), so the surface is twice as wide. Otherwise
// transparency is composed onto black. False, with out untouched, on anything it cannot decode
// and on pictures of more than maxPixels.
bool DecodePng(const uint8_t* data, size_t size, bool alphaAsMask, int32_t cellCount, Surface& out,
               int64_t maxPixels = kMaxPicturePixels);

}  // namespace mavelt
