#pragma once

// Plain 24-bit BMP files for the archive tool: SPB entries are extracted as BMP files, and BMP
// files are packed as SPB entries. Only uncompressed 24-bit pictures are read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

// A BMP file (file header, 40-byte information header, bottom-up rows) of a 24-bit surface.
std::vector<uint8_t> WritePlainBmp(const Surface& picture);

// Reads an uncompressed 24-bit BMP (bottom-up or top-down); false for anything else or a file
// too short for its header's size.
bool ReadPlainBmp(const uint8_t* data, size_t size, Surface& out);

}  // namespace mavelt
