#include "graphics/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace mavelt {

namespace {

// Progressive files can ask for endless scans over the same coefficients; a real picture
// needs a few dozen at most.
constexpr int kMaxJpegScans = 256;
// Working memory libjpeg may use for one picture.
constexpr long kMaxJpegWorkMemory = 512L * 1024 * 1024;
constexpr int kBgrBytes = 3;
constexpr int kCmykBytes = 4;
constexpr unsigned kMaxSample = 255;

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

// Warnings (damaged data that libjpeg works around) are not reported.
void OnJpegMessage(j_common_ptr, int) {}

void OnJpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) OnJpegError(cinfo);
}

// Adobe's CMYK files hold inverted inks; others hold them as they are.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = kMaxSample - c;
      m = kMaxSample - m;
      y = kMaxSample - y;
      k = kMaxSample - k;
    }
    bgr[0] = static_cast<uint8_t>(y * k / kMaxSample);
    bgr[1] = static_cast<uint8_t>(m * k / kMaxSample);
    bgr[2] = static_cast<uint8_t>(c * k / kMaxSample);
    cmyk += kCmykBytes;
    bgr += kBgrBytes;
  }
}

// The libjpeg calls, with nothing in this frame that needs a destructor: the error handler
// leaves through longjmp. The picture and the row buffer live on the heap, owned by the caller.
bool DecodeInto(const uint8_t* data, size_t size, int64_t maxPixels, Surface& picture,
                std::vector<uint8_t>& row) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager errors;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  errors.base.emit_message = OnJpegMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegWorkMemory;
  progress.progress_monitor = OnJpegProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) OnJpegError(j_common_ptr(&cinfo));
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > maxPixels) {
    OnJpegError(j_common_ptr(&cinfo));
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  picture.Create(static_cast<int32_t>(cinfo.output_width),
                 static_cast<int32_t>(cinfo.output_height), 24);
  if (cmyk) row.resize(static_cast<size_t>(cinfo.output_width) * kCmykBytes);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Rows come top first; the surface is bottom-up.
    uint8_t* target = picture.At(0, static_cast<int32_t>(cinfo.output_scanline));
    JSAMPROW rows[1] = {cmyk ? row.data() : target};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) OnJpegError(j_common_ptr(&cinfo));
    if (cmyk) CmykRowToBgr(row.data(), target, cinfo.output_width, cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Surface& out, int64_t maxPixels) {
  if (data == nullptr || size == 0) return false;
  auto picture = std::make_unique<Surface>();
  auto row = std::make_unique<std::vector<uint8_t>>();
  if (!DecodeInto(data, size, maxPixels, *picture, *row)) return false;
  out.width = picture->width;
  out.height = picture->height;
  out.bitsPerPixel = picture->bitsPerPixel;
  out.stride = picture->stride;
  out.pixels = std::move(picture->pixels);
  out.palette.clear();
  return true;
}

}  // namespace mavelt
