// The functions plug-ins call back into. Each runs its engine work inside the boundary's
// Guard: an error box or the program's end raised here waits until the plug-in has returned.

#include "plugins/exports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/image_loader.h"
#include "graphics/sprites.h"
#include "graphics/transform.h"
#include "plugins/layers.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "storage/archive.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kByteMax = 255;
// MvltDoEvents handles what is queued, but never more than this many messages in one call.
constexpr int kDoEventsMaxMessages = 256;

// Each export finds its engine through the pointer that PluginsProgramStart stores in the table.
// It is used unchecked, so a plug-in must hand back the host it was given.
Engine& EngineOf(const MvltHost* host) {
  return *static_cast<Engine*>(host->engine);
}

// One boundary serves all exports, so an exception kept in one makes the guarded ones after it
// return their fallback until the engine raises it again.
PluginBoundary& BoundaryOf(const MvltHost* host) {
  return EngineOf(host).plugins.boundary;
}

// Rewrites a slot kept in the engine and returns its address. The plug-in gets the same pointer
// each time, but the fields inside are only as fresh as the last call.
MvltDC* Fill(MvltDC& dc, Surface& s) {
  dc = DeviceOf(s);
  return &dc;
}

// Copies text into a plug-in's buffer of size bytes, NUL-terminated, never splitting a
// Shift-JIS pair.
void CopyText(std::string_view text, char* out, size_t size) {
  if (!out || size == 0) return;
  size_t n = 0;
  // Stops before a character that would leave no room for the NUL. With size 4 and two double-byte
  // characters, the first brings n to 2, the second would need 4 of the 3 usable bytes, so two
  // bytes and the NUL are written. A lead byte at the very end with no partner is dropped as well.
  while (n < text.size()) {
    const size_t step = IsSjisLead(static_cast<unsigned char>(text[n])) ? 2 : 1;
    if (n + step > size - 1 || n + step > text.size()) break;
    n += step;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A plain copy of the whole picture to the top-left of a plug-in's 24-bit picture, cut to it;
// 8-bit pictures are written through their palette.
void CopyToDevice(const Surface& s, MvltDC* target) {
  if (!target || !target->bits || target->bitsPerPixel != 24 || s.empty()) return;
  if (s.bitsPerPixel != 24 && s.bitsPerPixel != 8) return;
  const int32_t w = std::min(s.width, target->width);
  const int32_t h = std::min(s.height, target->height);
  // A target row must hold w pixels of three bytes, or the row copies below would run into the
  // next row.
  if (w <= 0 || h <= 0 || target->stride < 3 * w) return;
  for (int32_t y = 0; y < h; ++y) {
    // The target's rows are stored bottom-up: with a height of 480, picture row 0 goes to stored
    // row 479. Counting from the target's own height, not from h, keeps a shorter picture at the
    // top.
    uint8_t* out = target->bits + static_cast<size_t>(target->height - 1 - y) * target->stride;
    const uint8_t* in = s.Row(y);
    if (s.bitsPerPixel == 24) {
      std::memcpy(out, in, 3 * static_cast<size_t>(w));
      continue;
    }
    for (int32_t x = 0; x < w; ++x) {
      // Palette entries are four bytes apart and the first three are copied, so index 10 reads
      // bytes 40 to 42.
      std::memcpy(out + 3 * static_cast<size_t>(x), &s.palette[4 * static_cast<size_t>(in[x])], 3);
    }
  }
}

// The cell and alpha that DrawSP, DrawSP2 and RenderSprite store: cut to the picture's cells
// and to 0-255.
void StoreCellAndAlpha(Surface& s, int32_t cell, int32_t alpha) {
  // A cell count of 0 is treated as 1, which keeps the clamp's upper bound from falling below 0.
  // With 4 cells, cell 9 becomes 3. Both values stay in the surface after the draw.
  s.cell = std::clamp(cell, 0, std::max(s.cellCount, 1) - 1);
  s.alpha = std::clamp(alpha, 0, kByteMax);
}

// The device getters only describe a surface and run outside the Guard, so they still answer while
// an exception is kept.
MvltDC* GetDestDC(const MvltHost* host) {
  Engine& e = EngineOf(host);
  return Fill(e.plugins.destDC, e.graphics.screenSurface);
}

MvltDC* GetSrcDC(const MvltHost* host) {
  Engine& e = EngineOf(host);
  return Fill(e.plugins.srcDC, e.graphics.composeSurface);
}

MvltDC* GetWindow(const MvltHost* host) {
  Engine& e = EngineOf(host);
  return Fill(e.plugins.windowDC, e.graphics.windowSurface);
}

void GetWindowSize(const MvltHost* host, int32_t* width, int32_t* height) {
  Engine& e = EngineOf(host);
  if (width) *width = e.window.screenWidth;
  if (height) *height = e.window.screenHeight;
}

void RefreshWindow(const MvltHost* host) {
  BoundaryOf(host).Guard([&] { PresentScreen(EngineOf(host)); });
}

int32_t DoEvents(const MvltHost* host) {
  Engine& e = EngineOf(host);
  // The fallback 1 equals the quitting answer, so a plug-in looping until a nonzero result also
  // leaves its loop when an exception has been kept.
  return BoundaryOf(host).Guard(
      [&]() -> int32_t {
        Message m;
        for (int i = 0; i < kDoEventsMaxMessages && PumpMessage(e, m); ++i) {
        }
        return e.window.quitting ? 1 : 0;
      },
      1);
}

void GetFontType(const MvltHost* host, char* name, int32_t* index) {
  Engine& e = EngineOf(host);
  const std::string& face = e.textWindow.fontFace;
  CopyText(face, name, MVLT_FONT_NAME_SIZE);
  const auto& table = e.textWindow.fontFaceTable;
  auto at = std::find(table.begin(), table.end(), face);
  // The index is the face's position in the table. When the face is empty or not listed, *index
  // keeps the plug-in's own value, although the name has been written.
  if (index && !face.empty() && at != table.end())
    *index = static_cast<int32_t>(at - table.begin());
}

void BltSpriteTo(const MvltHost* host, MvltDC* target, int32_t sprite) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] { CopyToDevice(CheckedSprite(e, sprite).surface, target); });
}

void BltBGTo(const MvltHost* host, MvltDC* target) {
  BoundaryOf(host).Guard([&] { CopyToDevice(EngineOf(host).graphics.backgroundSurface, target); });
}

void GetSpriteData(const MvltHost* host, int32_t sprite, int32_t* cellWidth, int32_t* height,
                   int32_t* cells) {
  Engine& e = EngineOf(host);
  // If the sprite lookup throws, none of the outputs is written, and the plug-in sees whatever it
  // had put there.
  BoundaryOf(host).Guard([&] {
    const Surface& s = CheckedSprite(e, sprite).surface;
    if (cellWidth) *cellWidth = s.CellWidth();
    if (height) *height = s.height;
    if (cells) *cells = s.cellCount;
  });
}

void RenderSprite(const MvltHost* host, int32_t sprite, int32_t cell, int32_t x, int32_t y,
                  int32_t alpha) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Surface& s = CheckedSprite(e, sprite).surface;
    StoreCellAndAlpha(s, cell, alpha);
    // The right and bottom edges name the last pixel, not the one after it: a cell 32 wide at x 10
    // spans 10 to 41.
    const Rect clip{x, y, x + s.CellWidth() - 1, y + s.height - 1};
    BltCell(e, s, e.graphics.composeSurface, &clip, x, y);
  });
}

void DrawBG(const MvltHost* host) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Graphics& g = e.graphics;
    g.screenSurface.BltInto(0, 0, e.window.screenWidth, e.window.screenHeight, g.backgroundSurface,
                            0, 0);
  });
}

void DrawBG2(const MvltHost* host, int32_t x, int32_t y, int32_t scaleX, int32_t scaleY,
             int32_t angle) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Surface& bg = e.graphics.backgroundSurface;
    // These settings are written into the background surface itself and remain after the draw.
    bg.transMode = kTransCopy;
    bg.cellCount = 1;
    bg.cell = 0;
    bg.alpha = kByteMax;
    BltTransformed(bg, e.graphics.screenSurface, x, y, scaleX, scaleY, angle, 0);
  });
}

void DrawSP(const MvltHost* host, int32_t sprite, int32_t cell, int32_t alpha, int32_t x,
            int32_t y) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Surface& s = CheckedSprite(e, sprite).surface;
    StoreCellAndAlpha(s, cell, alpha);
    // Draws to the screen surface with no clip rectangle, whereas RenderSprite draws to the
    // compose surface within the cell's own rectangle.
    BltCell(e, s, e.graphics.screenSurface, nullptr, x, y);
  });
}

void DrawSP2(const MvltHost* host, int32_t sprite, int32_t cell, int32_t alpha, int32_t x,
             int32_t y, int32_t scaleX, int32_t scaleY, int32_t angle) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Surface& s = CheckedSprite(e, sprite).surface;
    StoreCellAndAlpha(s, cell, alpha);
    BltTransformed(s, e.graphics.screenSurface, x, y, scaleX, scaleY, angle, 0);
  });
}

void FillScreen(const MvltHost* host, uint32_t rgb) {
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    e.graphics.screenSurface.FillColor(0, 0, e.window.screenWidth, e.window.screenHeight, rgb);
  });
}

void DrawClear(const MvltHost* host) {
  FillScreen(host, 0);
}

void DrawFill(const MvltHost* host, int32_t red, int32_t green, int32_t blue) {
  // Clamping comes before the shifts, so no channel spills into its neighbour: green 300 would
  // otherwise set a bit of red. Red 300, green 0, blue -5 gives 0xFF0000.
  FillScreen(host, static_cast<uint32_t>(std::clamp(red, 0, kByteMax)) << 16 |
                       static_cast<uint32_t>(std::clamp(green, 0, kByteMax)) << 8 |
                       static_cast<uint32_t>(std::clamp(blue, 0, kByteMax)));
}

void AllocDIB(const MvltHost* host, MvltDIB* out, const char* imageTag) {
  // The result is emptied before anything can fail, so null bits tell the plug-in that no picture
  // was loaded.
  if (!out) return;
  *out = MvltDIB{};
  if (!imageTag) return;
  Engine& e = EngineOf(host);
  BoundaryOf(host).Guard([&] {
    Surface picture;
    LoadImageTag(e, picture, imageTag);
    if (picture.empty()) return;
    // The local picture dies with this call, so the plug-in gets its own copy. It comes from
    // malloc because FreeDIB releases it with free.
    auto* bits = static_cast<uint8_t*>(std::malloc(picture.pixels.size()));
    if (!bits) return;
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size());
    *out = MvltDIB{picture.width, picture.height, picture.paletteEntries(), bits};
  });
}

void FreeDIB(const MvltHost* host, MvltDIB* dib) {
  if (!dib) return;
  // Freeing null does nothing, and the struct is cleared afterwards, so a second call with the
  // same struct is harmless. Other copies of the struct still hold the old pointer.
  std::free(dib->bits);
  *dib = MvltDIB{};
}

int32_t TKAGetFile(const MvltHost* host, const char* name, char* archivePath, int32_t* offset,
                   int32_t* size) {
  if (!name) return 0;
  Engine& e = EngineOf(host);
  return BoundaryOf(host).Guard(
      [&]() -> int32_t {
        // Outside archive mode there is no archive position to report. On a 0 result the outputs
        // are left as they were.
        if (!e.storage.archiveMode) return 0;
        auto entry = LocateArchiveEntry(e, name);
        if (!entry) return 0;
        auto path = ResolveArchivePath(e, entry->archivePath);
        // A path cut short would name another file: report none instead.
        if (!path || path->size() >= MVLT_PATH_SIZE) return 0;
        CopyText(*path, archivePath, MVLT_PATH_SIZE);
        if (offset) *offset = static_cast<int32_t>(entry->offset);
        if (size) *size = static_cast<int32_t>(entry->unpackedSize);
        return 1;
      },
      0);
}

void PresentWindowOfPlugin(const MvltHost* host) {
  BoundaryOf(host).Guard([&] { PresentWindow(EngineOf(host)); });
}

uint32_t GetTime(const MvltHost* host) {
  return EngineOf(host).platform.clock->NowMs();
}

int32_t SleepForPlugin(const MvltHost* host, int32_t ms) {
  Engine& e = EngineOf(host);
  return BoundaryOf(host).Guard(
      [&]() -> int32_t {
        // A negative time counts as 0. Converted directly to unsigned, -1 would become a wait of
        // about 49 days.
        const uint32_t at = e.platform.clock->NowMs() + static_cast<uint32_t>(std::max(ms, 0));
        return WaitUntil(e, at) == WaitResult::Abandoned ? 1 : 0;
      },
      1);
}

// Calls a freshly loaded plug-in's MvltConnect with the host.
void Connect(Engine& engine, const Library& module) {
  auto connect =
      reinterpret_cast<MvltConnectProc>(engine.plugins.cache.Symbol(module, MVLT_CONNECT_ENTRY));
  // The connect entry is optional; a plug-in without it simply never receives the host here.
  if (!connect) return;
  CallPlugin(engine, connect, [&] { connect(&engine.plugins.host); });
}

}  // namespace

// Nothing is copied, so the device is valid only while the surface keeps its pixel buffer.
// Reallocating the pixels leaves earlier devices pointing at freed memory.
MvltDC DeviceOf(Surface& s) {
  return MvltDC{s.pixels.data(), s.width, s.height, s.stride, s.bitsPerPixel};
}

void PluginsProgramStart(Engine& engine) {
  MvltHost& h = engine.plugins.host;
  // Clearing first leaves null in any member not assigned below.
  h = MvltHost{};
  h.size = sizeof(MvltHost);
  h.engine = &engine;
  h.MvltGetDestDC = GetDestDC;
  h.MvltGetSrcDC = GetSrcDC;
  h.MvltGetWindow = GetWindow;
  h.MvltGetWindowSize = GetWindowSize;
  h.MvltRefreshWindow = RefreshWindow;
  h.MvltDoEvents = DoEvents;
  h.MvltGetFontType = GetFontType;
  h.BltSpriteTo = BltSpriteTo;
  h.BltBGTo = BltBGTo;
  h.GetSpriteData = GetSpriteData;
  h.RenderSprite = RenderSprite;
  h.DrawBG = DrawBG;
  h.DrawBG2 = DrawBG2;
  h.DrawSP = DrawSP;
  h.DrawSP2 = DrawSP2;
  h.DrawClear = DrawClear;
  h.DrawFill = DrawFill;
  h.AllocDIB = AllocDIB;
  h.FreeDIB = FreeDIB;
  h.TKAGetFile = TKAGetFile;
  h.MvltPresentWindow = PresentWindowOfPlugin;
  h.MvltGetTime = GetTime;
  h.MvltSleep = SleepForPlugin;
  // Set after the table is filled, because a plug-in may call the host from within its
  // MvltConnect. The callback holds the engine by reference, so the engine must outlive its use.
  engine.plugins.cache.SetOnLoad([&engine](const Library& module) { Connect(engine, module); });
  engine.graphics.hooks.drawLayerPlugin = DrawLayer;
}

}  // namespace mavelt
