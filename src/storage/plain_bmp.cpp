/*
 * Converts between a 24-bit Surface and the bytes of a BMP file held in memory. Writing emits the
 * 54 header bytes field by field and then the surface's pixel bytes unchanged, because both sides
 * keep padded, bottom-up rows. Reading checks each header field it depends on before it creates
 * the surface, then copies row by row so that top-down files can be flipped. A refused file
 * therefore leaves the caller's surface as it was.
 */
#include "storage/plain_bmp.h"

#include <cstring>

namespace mavelt {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr uint16_t kBitsPerPixel = 24;
constexpr uint32_t kNoCompression = 0;
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dpi
constexpr int64_t kMaxPixels = int64_t{1} << 26;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first gives little-endian order: 54 (0x36) becomes the bytes 36 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
uint32_t Get16(const uint8_t* p) {
  return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  return Get16(p) | (Get16(p + 2) << 16);
}

}  // namespace

std::vector<uint8_t> WritePlainBmp(const Surface& picture) {
  std::vector<uint8_t> out;
  // An empty result is the only sign of failure.
  if (picture.bitsPerPixel != kBitsPerPixel || picture.empty()) return out;
  uint32_t image_size = static_cast<uint32_t>(picture.pixels.size());
  uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  out.reserve(offset + image_size);
  Put16(out, kBmpMagic);
  Put32(out, offset + image_size);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(picture.width));
  Put32(out, static_cast<uint32_t>(picture.height));
  Put16(out, 1);
  Put16(out, kBitsPerPixel);
  Put32(out, kNoCompression);
  Put32(out, image_size);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);
  out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
  return out;
}

bool ReadPlainBmp(const uint8_t* data, size_t size, Surface& out) {
  // The size test must come first: it covers the fixed-offset header reads below.
  if (size < kFileHeaderSize + kInfoHeaderSize || Get16(data) != kBmpMagic) return false;
  uint32_t offset = Get32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  uint32_t info_size = Get32(info);
  int32_t width = static_cast<int32_t>(Get32(info + 4));
  int32_t height = static_cast<int32_t>(Get32(info + 8));
  if (info_size < kInfoHeaderSize || Get16(info + 12) != 1 || Get16(info + 14) != kBitsPerPixel ||
      Get32(info + 16) != kNoCompression) {
    return false;
  }
  bool top_down = height < 0;
  // INT32_MIN has no positive counterpart, so it is refused before the negation.
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  if (top_down) height = -height;
  // Multiplied in 64 bits and checked before Create, so a short file cannot ask for a huge
  // surface. 8192 x 8192 is exactly the limit and passes.
  if (int64_t{width} * height > kMaxPixels) return false;
  size_t stride = static_cast<size_t>(Surface::StrideFor(width, kBitsPerPixel));
  // Testing offset first keeps size - offset from wrapping round.
  if (offset > size || size - offset < stride * static_cast<size_t>(height)) return false;
  out.Create(width, height, kBitsPerPixel);
  for (int32_t row = 0; row < height; ++row) {
    // Surface rows are bottom-up like a plain BMP's.
    int32_t from = top_down ? height - 1 - row : row;
    std::memcpy(out.pixels.data() + static_cast<size_t>(row) * stride,
                data + offset + static_cast<size_t>(from) * stride, stride);
  }
  return true;
}

}  // namespace mavelt
