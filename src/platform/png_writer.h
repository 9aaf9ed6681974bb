#pragma once

#include <cstdint>
#include <string>

namespace mavelt {

// Writes a 24-bit bottom-up BGR picture (rows padded to 4 bytes) as an RGB PNG file.
bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int stride);

}  // namespace mavelt
