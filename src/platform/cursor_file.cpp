/*
 * Turns the bytes of a pointer file into one top-down picture. DecodeCursorFile sends animated
 * files to DecodeAnimated, which finds the first frame, itself a complete icon or cursor
 * directory, and hands it to DecodeDirectory; other data goes there directly. DecodeDirectory
 * takes the first entry and its hot spot, and DecodeDib unpacks the pixels. Each stage passes on a
 * narrower slice with its size, and the next checks its offsets against that slice. Nullopt from a
 * stage is the final result.
 */
#include "platform/cursor_file.h"

#include <cstring>
#include <string_view>

namespace mavelt {

namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr uint16_t kTypeIcon = 1;
constexpr uint16_t kTypeCursor = 2;
constexpr size_t kInfoHeaderMin = 40;
constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

// Assembled byte by byte, so neither the host's byte order nor alignment matters: 02 01 gives 258.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The caller must have checked that four bytes are readable at p.
bool Tag(const uint8_t* p, std::string_view tag) {
  return std::memcmp(p, tag.data(), 4) == 0;
}

// Rows are padded to four bytes: 17 pixels at 24 bits use 51 bytes and take 52.
size_t RowBytes(int width, int bits) {
  return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

// The DIB of a directory entry: colour rows, then the 1-bit transparency mask, both bottom-up.
std::optional<CursorImage> DecodeDib(const uint8_t* data, size_t size, int hotX, int hotY) {
  if (size < kInfoHeaderMin) return std::nullopt;
  const size_t headerSize = U32(data);
  const int32_t width = static_cast<int32_t>(U32(data + 4));
  const int32_t doubled = static_cast<int32_t>(U32(data + 8));
  const int bits = U16(data + 14);
  const uint32_t compression = U32(data + 16);
  const uint32_t coloursUsed = U32(data + 32);
  if (headerSize < kInfoHeaderMin || headerSize > size || compression != 0) return std::nullopt;
  // The stored height counts colour and mask rows together, so 64 means a picture 32 high.
  const int32_t height = doubled / 2;
  // Negative heights are refused here too, and the upper limit keeps the size products below from
  // overflowing.
  if (width < 1 || height < 1 || width > kMaxCursorSide || height > kMaxCursorSide)
    return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  size_t paletteCount = 0;
  if (bits <= 8) {
    // A count of 0 means a full palette, for example 16 entries at 4 bits.
    paletteCount = coloursUsed ? coloursUsed : (size_t{1} << bits);
    if (paletteCount > (size_t{1} << bits)) return std::nullopt;
  }
  const size_t paletteAt = headerSize;
  const size_t colourAt = paletteAt + paletteCount * 4;
  const size_t colourRow = RowBytes(width, bits);
  const size_t maskRow = RowBytes(width, 1);
  const size_t maskAt = colourAt + colourRow * static_cast<size_t>(height);
  if (colourAt > size || maskAt > size) return std::nullopt;
  // The mask may be missing from 32-bit pictures, which carry their own alpha.
  const bool haveMask = maskAt + maskRow * static_cast<size_t>(height) <= size;
  if (!haveMask && bits != 32) return std::nullopt;

  CursorImage image;
  image.width = width;
  image.height = height;
  // A hot spot outside the picture falls back to 0 on that axis.
  image.hotX = hotX < width ? hotX : 0;
  image.hotY = hotY < height ? hotY : 0;
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  // Needs the whole first pass: a 32-bit picture whose top bytes are all zero counts as having no
  // alpha, and the mask decides instead.
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = data + colourAt + colourRow * static_cast<size_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t bgra = 0;
      if (bits == 32) {
        bgra = U32(row + x * 4);
        if (bgra >> 24) anyAlpha = true;
      } else if (bits == 24) {
        const uint8_t* p = row + x * 3;
        bgra = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
      } else {
        const int perByte = 8 / bits;
        const uint8_t byte = row[x / perByte];
        // The leftmost pixel sits in the highest bits: at 4 bits, x 0 shifts by 4 and x 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const size_t index = (byte >> shift) & ((1u << bits) - 1);
        // An index past a shortened palette stays black rather than reading beyond it.
        if (index < paletteCount) bgra = U32(data + paletteAt + index * 4) & 0xFFFFFFu;
      }
      image.pixels[static_cast<size_t>(y) * width + x] = bgra;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* mask =
        haveMask ? data + maskAt + maskRow * static_cast<size_t>(height - 1 - y) : nullptr;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t& p = image.pixels[static_cast<size_t>(y) * width + x];
      if (bits == 32 && anyAlpha) continue;
      const bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
      // Without a mask and without alpha, the pixel becomes opaque.
      p = (p & 0xFFFFFFu) | (transparent ? 0u : 0xFF000000u);
    }
  }
  return image;
}

std::optional<CursorImage> DecodeDirectory(const uint8_t* data, size_t size) {
  if (size < kDirectoryHeader + kDirectoryEntry) return std::nullopt;
  const uint16_t type = U16(data + 2);
  if (U16(data) != 0 || (type != kTypeIcon && type != kTypeCursor) || U16(data + 4) == 0)
    return std::nullopt;
  const uint8_t* entry = data + kDirectoryHeader;
  // Only cursors keep a hot spot in these bytes; icons use them for something else.
  const int hotX = type == kTypeCursor ? U16(entry + 4) : 0;
  const int hotY = type == kTypeCursor ? U16(entry + 6) : 0;
  const size_t length = U32(entry + 8);
  const size_t offset = U32(entry + 12);
  // Testing offset first keeps size - offset from wrapping, and no sum is formed that could
  // overflow.
  if (offset > size || length > size - offset) return std::nullopt;
  const uint8_t* dib = data + offset;
  if (length >= sizeof kPngSignature && std::memcmp(dib, kPngSignature, sizeof kPngSignature) == 0)
    return std::nullopt;
  return DecodeDib(dib, length, hotX, hotY);
}

// The first "icon" chunk of the "fram" list of an animated pointer.
std::optional<CursorImage> DecodeAnimated(const uint8_t* data, size_t size) {
  size_t at = kRiffHeader;
  while (at + kChunkHeader <= size) {
    const uint8_t* chunk = data + at;
    const size_t length = U32(chunk + 4);
    if (length > size - at - kChunkHeader) return std::nullopt;
    if (Tag(chunk, "LIST") && length >= 4 && Tag(chunk + kChunkHeader, "fram")) {
      size_t inner = at + kChunkHeader + 4;
      const size_t end = at + kChunkHeader + length;
      while (inner + kChunkHeader <= end) {
        const uint8_t* sub = data + inner;
        const size_t subLength = U32(sub + 4);
        if (subLength > end - inner - kChunkHeader) return std::nullopt;
        // The first icon settles the result; if it fails to decode, no later frame is tried.
        if (Tag(sub, "icon")) return DecodeDirectory(sub + kChunkHeader, subLength);
        // Chunks are padded to even length: a 5-byte body takes 6.
        inner += kChunkHeader + subLength + (subLength & 1);
      }
      return std::nullopt;
    }
    at += kChunkHeader + length + (length & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<CursorImage> DecodeCursorFile(const uint8_t* data, size_t size) {
  if (!data) return std::nullopt;
  // The size test covers the tag at offset 8, which ends at byte 12.
  if (size >= kRiffHeader && Tag(data, "RIFF") && Tag(data + 8, "ACON"))
    return DecodeAnimated(data, size);
  return DecodeDirectory(data, size);
}

}  // namespace mavelt
