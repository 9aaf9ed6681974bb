/*
 * Turns BMP bytes into a surface and an image back into BMP bytes. Decoding checks the headers
 * first, then takes the palette or the bit-field masks, settles where the pixels start, creates
 * the surface and fills it row by row, or through an index buffer for run-length data. 8-bit
 * pictures keep their indices and palette; other depths become 24-bit blue, green, red. Rows are
 * stored bottom-up in both directions, so encoding copies the pixel buffer as it stands. Bad
 * headers fail, while short pixel data still yields a picture.
 */
#include "graphics/bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/files.h"

namespace mavelt {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;     // OS/2 BITMAPCOREHEADER
constexpr uint32_t kInfoHeaderSize = 40;     // BITMAPINFOHEADER
constexpr uint32_t kMasksInHeaderSize = 52;  // V2 header and later carry the colour masks
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kPaletteEntryBytes = 4;
constexpr size_t kCorePaletteEntryBytes = 3;

// Bytes are combined one by one, so the host's byte order and the pointer's alignment do not
// matter. The caller checks the bounds.
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  // Each byte is widened to unsigned first; shifting a promoted int by 24 could reach its sign
  // bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    // For the mask 0x03E0 this gives shift 5 and 5 bits.
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
    // A 10-bit field at bit 20 becomes 8 bits at bit 22. The cut also keeps the shifts in Extract
    // below the word width and its product within 32 bits.
    if (bits > 8) {  // keep the top 8 bits of a wide field
      shift += bits - 8;
      bits = 8;
    }
  }
  uint8_t Extract(uint32_t pixel) const {
    // An absent channel reads as 0; without this test max would be 0 and the division would fail.
    if (bits == 0) return 0;
    uint32_t v = (pixel >> shift) & ((1u << bits) - 1);
    uint32_t max = (1u << bits) - 1;
    // Half of max is added to round to nearest. A 5-bit value of 16 gives (4080 + 15) / 31 = 132,
    // and the full 31 gives 255.
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

// Fields a short header lacks keep their zeros, which read as uncompressed, full palette and no
// masks.
struct Header {
  int32_t width = 0;
  int32_t height = 0;  // positive; topDown tells the row order
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t headerSize = 0;
  uint32_t colorsUsed = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// Reads and checks the headers; on success `offset` is where the palette starts.
bool ReadHeader(const uint8_t* data, size_t size, Header& h) {
  // The extra 4 bytes cover the header size field, which decides how the rest is read.
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
  h.headerSize = Le32(data + kFileHeaderSize);
  const uint8_t* ih = data + kFileHeaderSize;
  int64_t height = 0;
  if (h.headerSize == kCoreHeaderSize) {
    if (size < kFileHeaderSize + kCoreHeaderSize) return false;
    h.width = Le16(ih + 4);
    height = Le16(ih + 6);
    h.bits = Le16(ih + 10);
  } else if (h.headerSize >= kInfoHeaderSize) {
    // The first test guarantees that the fixed fields are present and that the subtraction cannot
    // wrap; the second keeps the whole declared header inside the data.
    if (size < kFileHeaderSize + kInfoHeaderSize || h.headerSize > size - kFileHeaderSize) {
      return false;
    }
    h.width = static_cast<int32_t>(Le32(ih + 4));
    // The sign is restored from 32 bits but held in 64, so that negating the most negative height
    // below cannot overflow.
    height = static_cast<int32_t>(Le32(ih + 8));
    h.bits = Le16(ih + 14);
    h.compression = Le32(ih + 16);
    h.colorsUsed = Le32(ih + 32);
    if (h.headerSize >= kMasksInHeaderSize) {
      h.redMask = Le32(ih + 40);
      h.greenMask = Le32(ih + 44);
      h.blueMask = Le32(ih + 48);
    }
  } else {
    return false;
  }
  if (height < 0) {
    h.topDown = true;
    height = -height;
  }
  if (h.width < 1 || height < 1 || h.width > kMaxBmpDimension || height > kMaxBmpDimension) {
    return false;
  }
  h.height = static_cast<int32_t>(height);
  // The area is limited as well as each side, and multiplied in 64 bits, before anything is
  // allocated from it.
  if (static_cast<int64_t>(h.width) * h.height > kMaxBmpPixels) return false;
  switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  switch (h.compression) {
    case kBiRgb:
      return true;
    case kBiRle8:
      // Run-length data is accepted only bottom-up and at its own depth, which DecodeRle relies
      // on.
      return h.bits == 8 && !h.topDown;
    case kBiRle4:
      return h.bits == 4 && !h.topDown;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return h.bits == 16 || h.bits == 32;
    default:
      return false;
  }
}

// RLE8 / RLE4 into one index byte a pixel, rows bottom-up. Runs past the right edge are cut;
// the data ending early leaves the rest at index 0.
void DecodeRle(const uint8_t* p, const uint8_t* end, bool four, int32_t width, int32_t height,
               std::vector<uint8_t>& idx) {
  int32_t x = 0, y = 0;
  auto put = [&](uint8_t v) {
    if (x < width && y < height) idx[static_cast<size_t>(y) * width + x] = v;
    // x moves on even when the pixel is dropped, so an overlong run is cut at the edge instead of
    // wrapping into the next row.
    ++x;
  };
  while (end - p >= 2 && y < height) {
    uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        // A 4-bit run alternates the two halves of its byte, high first: count 5 with value 0x12
        // gives 1, 2, 1, 2, 1.
        put(four ? static_cast<uint8_t>((i & 1) ? value & 0x0F : value >> 4) : value);
      }
      continue;
    }
    // A zero count is an escape, and the second byte selects what it means.
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      if (end - p < 2) return;
      // Skipped pixels keep index 0. A jump beyond the last row ends the loop.
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // absolute run of `value` pixels, padded to 16 bits
      size_t bytes = four ? (static_cast<size_t>(value) + 1) / 2 : value;
      // Five 4-bit pixels take 3 bytes and are padded to 4; three 8-bit pixels likewise take 3 and
      // are padded to 4.
      size_t padded = (bytes + 1) & ~size_t{1};
      // A run that is cut short is dropped whole, so the loop below cannot read past the end.
      if (static_cast<size_t>(end - p) < bytes) return;
      for (int i = 0; i < value; ++i) {
        put(four ? static_cast<uint8_t>((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      }
      // The last run may lack its padding byte, so the step is limited to what is left.
      p += std::min(padded, static_cast<size_t>(end - p));
    }
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Surface& out) {
  // Freed before any check, so a failed decode does not leave the previous picture in out.
  out.Free();
  if (!data) return false;
  Header h;
  if (!ReadHeader(data, size, h)) return false;

  // Palette: colours used entries, or all the depth allows; never more than 256.
  size_t pos = kFileHeaderSize + h.headerSize;
  std::array<uint8_t, kPaletteSize * 4> palette{};
  uint32_t declared = 0;
  if (h.bits <= 8) {
    uint32_t full = 1u << h.bits;
    declared = h.colorsUsed == 0 ? full : std::min(h.colorsUsed, full);
    size_t entryBytes =
        h.headerSize == kCoreHeaderSize ? kCorePaletteEntryBytes : kPaletteEntryBytes;
    // The inner min keeps the subtraction from going below zero when the headers reach past the
    // data.
    size_t have = (size - std::min(size, pos)) / entryBytes;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(declared, have));
    for (uint32_t i = 0; i < n; ++i) {
      // Three colour bytes are copied into each 4-byte slot, whose last byte stays 0. Entries the
      // file does not hold remain black.
      std::memcpy(&palette[i * 4], data + pos + i * entryBytes, 3);
    }
    // The position moves by the declared count, not by the entries read, because the pixels come
    // after the full declared palette.
    pos += static_cast<size_t>(declared) * entryBytes;
  } else if (h.compression != kBiRgb && h.headerSize < kMasksInHeaderSize) {
    // Bit-field masks follow a plain info header.
    size_t maskCount = h.compression == kBiAlphaBitfields ? 4 : 3;
    if (size < pos + 4 * maskCount) return false;
    h.redMask = Le32(data + pos);
    h.greenMask = Le32(data + pos + 4);
    h.blueMask = Le32(data + pos + 8);
    pos += 4 * maskCount;
  }
  if (h.compression == kBiRgb && h.bits == 16) {
    // Uncompressed 16-bit pixels have five bits a channel with the top bit unused; these masks
    // replace any the header carried.
    h.redMask = 0x7C00, h.greenMask = 0x03E0, h.blueMask = 0x001F;
  } else if (h.compression == kBiRgb && h.bits == 32) {
    h.redMask = 0xFF0000, h.greenMask = 0xFF00, h.blueMask = 0xFF;
  }
  // The pixels start at the file header's offset when it is sane, else after the palette.
  size_t offBits = Le32(data + 10);
  if (offBits >= kFileHeaderSize + h.headerSize && offBits < size) pos = offBits;
  // A position past the end is pulled back to it, leaving no pixel data rather than a pointer
  // outside the buffer.
  const uint8_t* src = data + std::min(pos, size);
  const uint8_t* end = data + size;

  const bool keep8 = h.bits == 8;
  out.Create(h.width, h.height, keep8 ? 8 : 24);
  if (keep8) {
    std::memcpy(out.palette.data(), palette.data(), palette.size());
    // Zero is kept as zero, meaning the full palette, and EncodeBmp reads it the same way.
    out.colorsUsed = static_cast<int32_t>(h.colorsUsed == 0 ? 0 : declared);
  }
  const size_t outStride = static_cast<size_t>(out.stride);
  // Destination row for source row r (bottom-up unless the header said top-down).
  auto outRow = [&](int32_t r) {
    int32_t y = h.topDown ? h.height - 1 - r : r;
    return out.pixels.data() + static_cast<size_t>(y) * outStride;
  };
  auto paletteColour = [&](uint8_t* d, uint8_t index) { std::memcpy(d, &palette[index * 4u], 3); };

  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    // Runs and jumps can leave gaps, so indices are first gathered in a zeroed buffer and then
    // copied or turned into colours by row.
    std::vector<uint8_t> idx(static_cast<size_t>(h.width) * h.height, 0);
    DecodeRle(src, end, h.compression == kBiRle4, h.width, h.height, idx);
    for (int32_t r = 0; r < h.height; ++r) {
      const uint8_t* in = idx.data() + static_cast<size_t>(r) * h.width;
      uint8_t* d = outRow(r);
      if (keep8) {
        std::memcpy(d, in, static_cast<size_t>(h.width));
      } else {
        for (int32_t x = 0; x < h.width; ++x) paletteColour(d + 3 * x, in[x]);
      }
    }
    return true;
  }

  const size_t srcStride = static_cast<size_t>(DibImage::StrideFor(h.width, h.bits));
  const size_t available = static_cast<size_t>(end - src);
  // A truncated file decodes the rows it holds; the rest stays black.
  const int32_t rows = static_cast<int32_t>(std::min<size_t>(h.height, available / srcStride));
  const Channel red(h.redMask), green(h.greenMask), blue(h.blueMask);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* s = src + static_cast<size_t>(r) * srcStride;
    uint8_t* d = outRow(r);
    switch (h.bits) {
      case 1:
        for (int32_t x = 0; x < h.width; ++x) {
          // The leftmost pixel is the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
          paletteColour(d + 3 * x, static_cast<uint8_t>((s[x >> 3] >> (7 - (x & 7))) & 1));
        }
        break;
      case 4:
        for (int32_t x = 0; x < h.width; ++x) {
          paletteColour(d + 3 * x,
                        static_cast<uint8_t>((x & 1) ? s[x >> 1] & 0x0F : s[x >> 1] >> 4));
        }
        break;
      case 8:
        // Only the pixels are copied, without the row's padding.
        std::memcpy(d, s, static_cast<size_t>(h.width));
        break;
      case 16:
      case 32:
        for (int32_t x = 0; x < h.width; ++x) {
          uint32_t px = h.bits == 16 ? Le16(s + 2 * x) : Le32(s + 4 * x);
          d[3 * x] = blue.Extract(px);
          d[3 * x + 1] = green.Extract(px);
          d[3 * x + 2] = red.Extract(px);
        }
        break;
      default:  // 24
        // The file already has the surface's blue, green, red order, so no swap is needed.
        std::memcpy(d, s, static_cast<size_t>(h.width) * 3);
        break;
    }
  }
  return true;
}

std::vector<uint8_t> EncodeBmp(const DibImage& image) {
  std::vector<uint8_t> v;
  const bool eight = image.bitsPerPixel == 8;
  // A count that is zero or out of range writes the full palette. With 16 colours the pixels start
  // at 14 + 40 + 64 = 118.
  const uint32_t colours = eight ? (image.colorsUsed > 0 && image.colorsUsed <= kPaletteSize
                                        ? static_cast<uint32_t>(image.colorsUsed)
                                        : static_cast<uint32_t>(kPaletteSize))
                                 : 0;
  const uint32_t paletteBytes = colours * static_cast<uint32_t>(kPaletteEntryBytes);
  const uint32_t imageBytes = static_cast<uint32_t>(image.pixels.size());
  const uint32_t offset = static_cast<uint32_t>(kFileHeaderSize) + kInfoHeaderSize + paletteBytes;
  v.reserve(offset + imageBytes);
  v.push_back('B');
  v.push_back('M');
  Put32(v, offset + imageBytes);
  Put32(v, 0);
  Put32(v, offset);
  Put32(v, kInfoHeaderSize);
  Put32(v, static_cast<uint32_t>(image.width));
  // A positive height declares bottom-up rows, matching the order DecodeBmp stores them in.
  Put32(v, static_cast<uint32_t>(image.height));
  Put16(v, 1);
  Put16(v, static_cast<uint32_t>(image.bitsPerPixel));
  Put32(v, kBiRgb);
  Put32(v, imageBytes);
  Put32(v, 0);
  Put32(v, 0);
  Put32(v, eight ? static_cast<uint32_t>(image.colorsUsed) : 0);
  Put32(v, 0);
  for (uint32_t i = 0; i < paletteBytes; ++i) {
    // A palette shorter than the declared size is filled up with zeros, so the pixels still begin
    // at offset.
    v.push_back(i < image.palette.size() ? image.palette[i] : 0);
  }
  // Rows go out with the padding they have in memory, so the image's stride must be the one the
  // BMP format expects.
  v.insert(v.end(), image.pixels.begin(), image.pixels.end());
  return v;
}

bool WriteBmpFile(const std::string& hostPath, const DibImage& image) {
  // The whole file is built in memory first and handed over in one call, whose result is returned.
  std::vector<uint8_t> bytes = EncodeBmp(image);
  return WriteHostFileAtomic(hostPath, bytes.data(), bytes.size());
}

}  // namespace mavelt
