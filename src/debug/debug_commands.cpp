/*
 * Handlers for the script's debug words, which take their arguments from the script through the
 * engine's readers, and the picture statistic that one of them reports. The longest path belongs
 * to the picture command: it loads a picture, paints it straight into the window surface, counts
 * the steps between neighbouring channel values and writes the counts as text. The other handlers
 * set a switch, open the debug window or store the result of a file check in a variable.
 */
#include "debug/debug_commands.h"

#include <algorithm>
#include <string>

#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "debug/debug_messages.h"
#include "debug/debug_window.h"
#include "graphics/graphics.h"
#include "graphics/image_loader.h"
#include "platform/files.h"
#include "platform/output_files.h"

namespace mavelt {

namespace {

constexpr std::string_view kMarkerName = "80277083";
constexpr std::string_view kStatisticsFile = "out.txt";
constexpr int32_t kStatisticsWidth = 640;
constexpr int32_t kStatisticsHeight = 480;
constexpr int32_t kChannels = 3;
constexpr int32_t kZeroDifference = 255;

// The blue, green and red bytes of a pixel of a 24-bit or 8-bit picture.
const uint8_t* PixelBgr(const Surface& s, const uint8_t* row, int32_t x) {
  // A palette entry takes four bytes, of which the callers use the first three; index 10 starts at
  // byte 40.
  if (s.bitsPerPixel == 8) return &s.palette[4 * static_cast<size_t>(row[x])];
  return row + 3 * static_cast<size_t>(x);
}

// Shows the top-left 640 x 480 of the picture in the window, past the composition; the next
// repaint replaces it.
void ShowInWindow(Engine& engine, const Surface& picture) {
  Surface& win = engine.graphics.windowSurface;
  if (win.empty() || picture.empty()) return;
  // Cut to the smallest of picture, region and window, so the copy stays inside both surfaces.
  const int32_t w = std::min({picture.width, kStatisticsWidth, win.width});
  const int32_t h = std::min({picture.height, kStatisticsHeight, win.height});
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = win.Row(y);
    const uint8_t* in = picture.Row(y);
    for (int32_t x = 0; x < w; ++x) std::copy_n(PixelBgr(picture, in, x), 3, out + 3 * x);
  }
  win.PixelsChanged();
  PresentWindow(engine);
}

}  // namespace

std::array<uint32_t, kDifferenceCounters> PictureDifferences(const Surface& s) {
  std::array<uint32_t, kDifferenceCounters> counts{};
  if (s.empty() || (s.bitsPerPixel != 24 && s.bitsPerPixel != 8)) return counts;
  const int32_t w = std::min(s.width, kStatisticsWidth);
  const int32_t h = std::min(s.height, kStatisticsHeight);
  for (int32_t c = 0; c < kChannels; ++c) {
    // Starts again at 0 for each channel but not for each row: the first pixel of a row is
    // compared with the last pixel of the row walked before it.
    int32_t previous = 0;
    // Memory order: the bottom row of the region first.
    for (int32_t y = h - 1; y >= 0; --y) {
      const uint8_t* row = s.Row(y);
      for (int32_t x = 0; x < w; ++x) {
        const int32_t v = PixelBgr(s, row, x)[c];
        // The index stays within 0..510. A first value of 200 counts at 455 (200 - 0 + 255), and a
        // following 198 at 253.
        ++counts[static_cast<size_t>(v - previous + kZeroDifference)];
        previous = v;
      }
    }
  }
  return counts;
}

void CmdCreatedebugwindow(Engine& engine) {
  OpenDebugWindow(engine);
}

void CmdDebuglog(Engine& engine) {
  engine.debug.debugLogSwitch = ReadNumber(engine);
}

void CmdChkdbg(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgChkdbgArgument);
  Files& files = *engine.platform.files;
  const bool present = files.OwnFileExists(files.GameDir() + "/" + std::string(kMarkerName));
  StoreLimited(engine, v, present ? 1 : 0);
}

void CmdGrptest(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  Surface picture;
  LoadImage(engine, picture, name);
  ShowInWindow(engine, picture);
  const auto counts = PictureDifferences(picture);
  // Written as a text-mode file is on Windows: lines end in CR LF.
  std::string text =
      "\"" + name + "\" " + std::string(text_sjis::kPictureStatisticsHeading) + "\r\n";
  for (int32_t i = 0; i < kDifferenceCounters; ++i) {
    // Zero counters get no line, so an empty picture, or one of another depth, leaves the heading
    // alone in the file.
    if (counts[static_cast<size_t>(i)] == 0) continue;
    text += std::to_string(i - kZeroDifference) + " = " +
            std::to_string(counts[static_cast<size_t>(i)]) + "\r\n";
  }
  // When there is no output path the statistic is dropped and the script goes on.
  if (auto path = OutputPath(*engine.platform.files, kStatisticsFile))
    WriteHostFileAtomic(*path, text.data(), text.size());
}

}  // namespace mavelt
