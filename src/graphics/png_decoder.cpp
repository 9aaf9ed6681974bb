/*
 * Decodes PNG bytes with libpng in two steps: the header is read and checked against the pixel
 * limit, then the pixels are read in a format chosen by whether the picture has transparency.
 * Opaque pictures land straight in the surface; the others pass through a BGRA buffer and are
 * blended onto black or split into colour and mask halves. Each path fills a local surface and
 * hands it to out only once nothing more can fail.
 */
#include "graphics/png_decoder.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "graphics/jpeg_decoder.h"

namespace mavelt {

namespace {

constexpr int kBgrBytes = 3;
constexpr int kBgraBytes = 4;
constexpr uint8_t kOpaque = 255;

// Frees libpng's state on every way out.
struct PngImage {
  png_image image;
  PngImage() {
    // libpng needs the structure zeroed and its version set before the first call; the destructor
    // can then run even if the header read fails.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
};

// Takes over geometry and pixels only; other fields of out, such as its tag and cell count, keep
// their values.
void Adopt(Surface& out, Surface& picture) {
  out.width = picture.width;
  out.height = picture.height;
  out.bitsPerPixel = picture.bitsPerPixel;
  out.stride = picture.stride;
  out.pixels = std::move(picture.pixels);
  out.palette.clear();
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, bool alphaAsMask, int32_t cellCount, Surface& out,
               int64_t maxPixels) {
  if (data == nullptr || size == 0) return false;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) return false;
  const int64_t width = png.image.width;
  const int64_t height = png.image.height;
  if (width < 1 || height < 1 || width * height > maxPixels) return false;
  // Must be read here: format is overwritten below with the layout wanted from libpng.
  const bool hasAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const int32_t w = static_cast<int32_t>(width);
  const int32_t h = static_cast<int32_t>(height);

  if (!hasAlpha) {
    // Negative stride: libpng writes the bottom row first, as the surface keeps it.
    png.image.format = PNG_FORMAT_BGR;
    Surface picture;
    picture.Create(w, h, 24);
    if (!png_image_finish_read(&png.image, nullptr, picture.pixels.data(), -picture.stride,
                               nullptr)) {
      return false;
    }
    Adopt(out, picture);
    return true;
  }

  png.image.format = PNG_FORMAT_BGRA;
  const size_t rowBytes = static_cast<size_t>(w) * kBgraBytes;
  std::vector<uint8_t> bgra(rowBytes * static_cast<size_t>(h));
  if (!png_image_finish_read(&png.image, nullptr, bgra.data(), -static_cast<png_int_32>(rowBytes),
                             nullptr)) {
    return false;
  }
  if (!alphaAsMask) {
    // Composed onto black with the engine's own blend, M(c, alpha) = c * alpha / 255.
    Surface picture;
    picture.Create(w, h, 24);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* s = bgra.data() + static_cast<size_t>(y) * rowBytes;
      uint8_t* d = picture.pixels.data() + static_cast<size_t>(y) * picture.stride;
      for (int32_t x = 0; x < w; ++x, s += kBgraBytes, d += kBgrBytes) {
        // Channel 200 at alpha 128 gives 25600 / 255 = 100.
        for (int i = 0; i < kBgrBytes; ++i) d[i] = static_cast<uint8_t>(s[i] * s[3] / kOpaque);
      }
    }
    Adopt(out, picture);
    return true;
  }
  // Each cell of the file, colour then mask. Columns beyond the last whole cell are dropped.
  int32_t cells = cellCount < 1 ? 1 : cellCount;
  // Keeps cellWidth at 1 or more. With w = 10 and 3 cells, cellWidth is 3, one column is dropped
  // and the surface is 18 wide.
  if (cells > w) cells = w;
  const int32_t cellWidth = w / cells;
  Surface picture;
  picture.Create(2 * cellWidth * cells, h, 24);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = bgra.data() + static_cast<size_t>(y) * rowBytes;  // bottom-up too
    uint8_t* dst = picture.pixels.data() + static_cast<size_t>(y) * picture.stride;
    for (int32_t c = 0; c < cells; ++c) {
      // In that example cell 1 reads from column 3 and writes colour from column 6, mask from
      // column 9.
      uint8_t* colour = dst + static_cast<size_t>(2 * c * cellWidth) * kBgrBytes;
      uint8_t* mask = colour + static_cast<size_t>(cellWidth) * kBgrBytes;
      const uint8_t* s = src + static_cast<size_t>(c * cellWidth) * kBgraBytes;
      for (int32_t x = 0; x < cellWidth; ++x, s += kBgraBytes) {
        colour[0] = s[0];
        colour[1] = s[1];
        colour[2] = s[2];
        const uint8_t m = static_cast<uint8_t>(kOpaque - s[3]);
        mask[0] = mask[1] = mask[2] = m;
        colour += kBgrBytes;
        mask += kBgrBytes;
      }
    }
  }
  Adopt(out, picture);
  return true;
}

}  // namespace mavelt
