#pragma once

// Mouse pointer files: the first picture of a .cur (or .ico) file or of an animated .ani file,
// decoded into 32-bit pixels with its hot spot.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mavelt {

struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  // 0xAARRGGBB, row 0 at the top.
  std::vector<uint32_t> pixels;
};

// Largest pointer picture accepted (both sides).
inline constexpr int kMaxCursorSide = 256;

// Nullopt for anything that is not a pointer file this reader understands (PNG pictures inside
// a .cur are not). Every length is checked against the bytes given.
std::optional<CursorImage> DecodeCursorFile(const uint8_t* data, size_t size);

}  // namespace mavelt
