#pragma once

// Tiny pictures made by the tests themselves: PNG through libpng, JPEG through libjpeg.

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace mavelt::test {

struct Rgba {
  uint8_t r, g, b, a;
};
using PixelFn = std::function<Rgba(int x, int y)>;

// A PNG file's bytes; pixels given top row first. With alpha the file is RGBA, else RGB.
inline std::string MakePng(int w, int h, const PixelFn& pixel, bool alpha) {
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba p = pixel(x, y);
      uint8_t* d = raw.data() + (static_cast<size_t>(y) * w + x) * channels;
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
      if (alpha) d[3] = p.a;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline std::string MakeSolidPng(int w, int h, Rgba colour) {
  return MakePng(
      w, h, [colour](int, int) { return colour; }, colour.a != 255);
}

// A JPEG file's bytes at top quality. Colour spaces: JCS_RGB (r, g, b), JCS_GRAYSCALE (r) or
// JCS_CMYK (r, g, b, a as the four stored samples; marked as Adobe's unless adobe is false).
inline std::string MakeJpeg(int w, int h, J_COLOR_SPACE space, const PixelFn& pixel,
                            bool adobe = true) {
  const int channels = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = channels;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (!adobe) cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < w; ++x) {
      Rgba p = pixel(x, y);
      const uint8_t samples[4] = {p.r, p.g, p.b, p.a};
      std::memcpy(row.data() + static_cast<size_t>(x) * channels, samples, channels);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace mavelt::test
