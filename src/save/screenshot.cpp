/*
 * Keeps one picture in engine.saves.screenshot: TakeScreenshot replaces it with a scaled copy of
 * the screen surface, WriteScreenshot encodes it as a BMP and writes it through the platform's
 * files, and FreeScreenshot drops it. StretchHalftone does the scaling and touches no engine
 * state. An empty picture stands for no screenshot, so writing before one is taken does nothing.
 */
#include "save/screenshot.h"

#include <algorithm>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/warnings.h"
#include "graphics/bmp.h"
#include "platform/encoding.h"
#include "platform/output_files.h"
#include "save/save_messages.h"

namespace mavelt {

namespace {
constexpr int kBytesPerPixel = 3;
}  // namespace

void StretchHalftone(Surface& destination, const Surface& source) {
  const int64_t dw = destination.width, dh = destination.height;
  const int64_t sw = source.width, sh = source.height;
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  for (int64_t y = 0; y < dh; ++y) {
    const int64_t y0 = y * sh / dh;
    // At least one source row is taken even when growing, so count below is never zero. Columns
    // work the same way: 5 source pixels onto 2 give the spans 0-1 and 2-4, and 2 onto 4 use each
    // source pixel twice.
    const int64_t y1 = std::max(y0 + 1, (y + 1) * sh / dh);
    uint8_t* out = destination.Row(static_cast<int32_t>(y));
    for (int64_t x = 0; x < dw; ++x) {
      const int64_t x0 = x * sw / dw;
      const int64_t x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      uint64_t sum[kBytesPerPixel] = {0, 0, 0};
      for (int64_t sy = y0; sy < y1; ++sy) {
        const uint8_t* in = source.Row(static_cast<int32_t>(sy)) + x0 * kBytesPerPixel;
        for (int64_t sx = x0; sx < x1; ++sx, in += kBytesPerPixel) {
          for (int c = 0; c < kBytesPerPixel; ++c) sum[c] += in[c];
        }
      }
      // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 8 / 2 = 4.
      const uint64_t count = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
      for (int c = 0; c < kBytesPerPixel; ++c)
        out[x * kBytesPerPixel + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  destination.PixelsChanged();
}

void TakeScreenshot(Engine& engine, int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxScreenshotSide || height > kMaxScreenshotSide ||
      int64_t{width} * height > kMaxBmpPixels) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgScreenshotSize);
  }
  Surface& shot = engine.saves.screenshot;
  shot.Reset();
  shot.Create(width, height, 24);
  StretchHalftone(shot, engine.graphics.screenSurface);
}

void WriteScreenshot(Engine& engine, std::string_view name, bool keep) {
  Surface& shot = engine.saves.screenshot;
  if (shot.pixels.empty()) return;
  Files& files = *engine.platform.files;
  if (auto path = OutputPath(files, name)) {
    std::vector<uint8_t> bmp = EncodeBmp(shot.dib());
    std::string error;
    if (!files.WriteOwnFile(*path, bmp.data(), bmp.size(), &error)) ReportWarning(engine, error);
  } else {
    ReportWarning(engine, "the screenshot name \"" + SjisToUtf8(name) +
                              "\" leads out of the game folder; nothing is written");
  }
  // Reached after a refused name or a failed write too, so the picture goes whether or not a file
  // was made.
  if (!keep) FreeScreenshot(engine);
}

void FreeScreenshot(Engine& engine) {
  engine.saves.screenshot.Reset();
}

}  // namespace mavelt
