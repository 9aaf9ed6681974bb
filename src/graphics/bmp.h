#pragma once

// BMP files: reading every common variant into a Surface, writing uncompressed ones.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

// Largest picture a BMP may declare; larger ones are refused rather than allocated.
constexpr int32_t kMaxBmpDimension = 32767;
constexpr int64_t kMaxBmpPixels = int64_t{1} << 26;

// Decodes BMP bytes into out's bitmap (out's attributes are left alone; its previous bitmap is
// replaced). Uncompressed and RLE8 pictures of 8 bits stay 8-bit with a 256-entry palette;
// 1-, 4-, 16-, 24- and 32-bit pictures and RLE4 ones become 24-bit. Returns false, leaving out's
// bitmap empty, for anything that is not a BMP this reader understands. Every length is
// checked: damaged or hostile files fail or decode partially, never read out of bounds.
bool DecodeBmp(const uint8_t* data, size_t size, Surface& out);

// An uncompressed BMP of a 24-bit or 8-bit bitmap: "BM", file size, pixel offset 54 (plus the
// palette for 8 bits), info header with planes 1, compression 0, resolutions 0, then the palette
// (colours used entries, 256 when 0) and the pixels.
std::vector<uint8_t> EncodeBmp(const DibImage& image);
// Writes EncodeBmp's bytes to a host path through a temporary file; false on failure.
bool WriteBmpFile(const std::string& hostPath, const DibImage& image);

}  // namespace mavelt
