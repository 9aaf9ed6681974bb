#pragma once

// The glyph arithmetic of the text window: a cell's coverage from its three-times work bitmap
// (the 1-2-1 filter) and its blend onto a 24-bit surface with the shadows, recording the
// coverage mask and the colour layer that redraws use.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;
struct TextWindow;

// How a cell darkens its surroundings.
enum class GlyphShadow {
  None,
  Simple,   // the pixel right of each text pixel: M[p][255 - a]
  Offset,   // a full copy of the cell's shape at (dx, dy): M[p][255 - a]
  Quarter,  // ruby: right of a pixel with a > 64 each channel is divided by 4
};

struct GlyphPaint {
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;
  GlyphShadow shadow = GlyphShadow::None;
  int32_t dx = 0;
  int32_t dy = 0;
  // The text mask and layer to record into (screen-sized, row 0 at the top); null: none.
  std::vector<uint8_t>* mask = nullptr;
  Surface* layer = nullptr;
  // 255 minus the coverage, once per channel (3 bytes a pixel, rows of 3 x screen width), kept
  // beside the mask so that redraws blend whole rows byte by byte; null: not kept.
  std::vector<uint8_t>* keep = nullptr;
};

// Coverage of a w x h cell: for every output pixel the 1 2 1 / 2 4 2 / 1 2 1 weighted sum of
// its 3 x 3 block of work pixels, divided by 16. work holds at least 3w x 3h bytes at the
// stride given; out gets w * h bytes.
void FilterCoverage(const uint8_t* work, int32_t workStride, int32_t w, int32_t h, uint8_t* out);

// Blends a w x h coverage onto surface at (x, y) in the paint's colour:
// p := min(255, M[p][255 - a] + M[c][a]), with the shadow of the paint. Pixels outside clip
// (inclusive) are left alone, shadows included.
void BlendCoverage(Surface& surface, const Rect& clip, const uint8_t* coverage, int32_t w,
                   int32_t h, int32_t x, int32_t y, const GlyphPaint& paint);

// Blends the recorded text back over the area (inclusive) of surface: every pixel with a
// nonzero mask value a gets p := min(255, M[p][255 - a] + layer), with the same shadow as when
// it was drawn.
void BlendTextLayer(Surface& surface, const Rect& area, const std::vector<uint8_t>& mask,
                    const std::vector<uint8_t>& keep, const Surface& layer, GlyphShadow shadow,
                    int32_t dx, int32_t dy);

// The work bitmap of a cell of the window's font: rasterised (bold: struck twice, one work
// pixel apart) and filtered into coverage (cellW x cellH bytes). face is the Shift-JIS face
// name, with '@' for vertical text; fontW/fontH the cell size the font is made for.
void RasteriseCell(Engine& engine, const std::string& face, int32_t cellW, int32_t cellH,
                   int32_t fontW, int32_t fontH, bool weight700, bool doubleStrike,
                   unsigned char first, unsigned char second, std::vector<uint8_t>& coverage);

// The size and look of a drawn cell: the text window's, or the right-click menu's.
struct CellStyle {
  int32_t width = 0;
  int32_t height = 0;
  bool bold = false;
  GlyphShadow shadow = GlyphShadow::None;
};
// The text window's cell style.
CellStyle WindowCellStyle(const TextWindow& t);

// One cell of the window's font at pixel (x, y) in colour 0xRRGGBB onto the screen surface,
// with the window's shadow, recorded in the text mask and layer; no checks.
void DrawTextCell(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
                  uint32_t color, const Rect& clip);
// The same in the given style (the window's face).
void DrawTextCell(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
                  uint32_t color, const Rect& clip, const CellStyle& style);

}  // namespace mavelt
