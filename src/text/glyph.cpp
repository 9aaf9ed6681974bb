/*
 * Turns a character into pixels in two stages: it is drawn into a work bitmap three times the
 * cell's size and filtered down to one coverage byte per pixel, and that coverage is then blended
 * onto a surface with its shadow. The blend can also record, for the whole screen, the coverage,
 * its complement and the colour already multiplied by it. A redraw then needs only these records,
 * not the font, and again shades a pixel before blending it. The work bitmap lives in the text
 * window and is reused from cell to cell.
 */
#include "text/glyph.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "graphics/blend.h"

namespace mavelt {

namespace {

constexpr int32_t kFilterShift = 4;  // the 1-2-1 weights add up to 16
constexpr int32_t kWorkScale = 3;
constexpr uint8_t kQuarterShadowThreshold = 64;
constexpr int kQuarterShadowShift = 2;
constexpr int32_t kFull = 255;

inline void Darken(uint8_t* p, uint8_t a) {
  const uint16_t keep = static_cast<uint16_t>(kFull - a);
  p[0] = Mul255(p[0], keep);
  p[1] = Mul255(p[1], keep);
  p[2] = Mul255(p[2], keep);
}

}  // namespace

// The blocks do not overlap. A block full of 255 sums to 16 * 255 = 4080 and shifts back to 255,
// so the result fits a byte; a stroke filling only the middle column gives 8 * 255 = 2040, hence
// 127 with the fraction dropped.
void FilterCoverage(const uint8_t* work, int32_t workStride, int32_t w, int32_t h, uint8_t* out) {
  for (int32_t j = 0; j < h; ++j) {
    const uint8_t* r0 = work + static_cast<size_t>(kWorkScale * j) * workStride;
    const uint8_t* r1 = r0 + workStride;
    const uint8_t* r2 = r1 + workStride;
    uint8_t* o = out + static_cast<size_t>(j) * w;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t k = kWorkScale * i;
      const uint32_t sum = r0[k] + 2u * r0[k + 1] + r0[k + 2] + 2u * r1[k] + 4u * r1[k + 1] +
                           2u * r1[k + 2] + r2[k] + 2u * r2[k + 1] + r2[k + 2];
      o[i] = static_cast<uint8_t>(sum >> kFilterShift);
    }
  }
}

void BlendCoverage(Surface& surface, const Rect& clip, const uint8_t* coverage, int32_t w,
                   int32_t h, int32_t x, int32_t y, const GlyphPaint& paint) {
  const Rect c{std::max(clip.left, 0), std::max(clip.top, 0),
               std::min(clip.right, surface.width - 1), std::min(clip.bottom, surface.height - 1)};
  if (c.left > c.right || c.top > c.bottom) return;
  // The offset shadow darkens a whole copy of the shape before the cell is blended.
  if (paint.shadow == GlyphShadow::Offset) {
    // This needs its own pass: inside the blending loop, a negative dx would darken pixels of this
    // cell that were already blended.
    for (int32_t j = 0; j < h; ++j) {
      const int32_t sy = y + j + paint.dy;
      if (sy < c.top || sy > c.bottom) continue;
      for (int32_t i = 0; i < w; ++i) {
        const int32_t sx = x + i + paint.dx;
        const uint8_t a = coverage[static_cast<size_t>(j) * w + i];
        if (a != 0 && sx >= c.left && sx <= c.right) Darken(surface.At(sx, sy), a);
      }
    }
  }
  const uint16_t col[3] = {paint.blue, paint.green, paint.red};
  // The mask and the keep share the layer's row length. Without a layer it is 0, the column test
  // below fails and nothing is recorded, so mask and layer have to be given together.
  const int32_t screenW = paint.layer ? paint.layer->width : 0;
  for (int32_t j = 0; j < h; ++j) {
    const int32_t py = y + j;
    if (py < c.top || py > c.bottom) continue;
    uint8_t* row = surface.Row(py);
    uint8_t* maskRow =
        paint.mask ? paint.mask->data() + static_cast<size_t>(py) * screenW : nullptr;
    uint8_t* layerRow = paint.layer ? paint.layer->Row(py) : nullptr;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t px = x + i;
      const uint8_t a = coverage[static_cast<size_t>(j) * w + i];
      // Skipping uncovered pixels also preserves what an earlier, overlapping cell recorded there.
      if (a == 0 || px < c.left || px > c.right) continue;
      uint8_t* p = row + 3 * static_cast<size_t>(px);
      const uint16_t keep = static_cast<uint16_t>(kFull - a);
      uint8_t ink[3];
      for (int k = 0; k < 3; ++k) {
        ink[k] = Mul255(col[k], a);
        p[k] = static_cast<uint8_t>(Saturate255(uint32_t{Mul255(p[k], keep)} + ink[k]));
      }
      if (maskRow && px < screenW) {
        // The last cell drawn over a pixel replaces its record.
        maskRow[px] = a;
        std::memcpy(layerRow + 3 * static_cast<size_t>(px), ink, 3);
        if (paint.keep) {
          uint8_t* k = paint.keep->data() + 3 * (static_cast<size_t>(py) * screenW + px);
          k[0] = k[1] = k[2] = static_cast<uint8_t>(keep);
        }
      }
      // The right neighbour is shaded before the loop reaches it, so text there is blended over
      // the shadow. The cell's last column shades the pixel just outside the cell if the clip
      // allows it.
      if (px + 1 > c.right) continue;
      if (paint.shadow == GlyphShadow::Simple) {
        Darken(p + 3, a);
      } else if (paint.shadow == GlyphShadow::Quarter && a > kQuarterShadowThreshold) {
        for (int k = 3; k < 6; ++k) p[k] = static_cast<uint8_t>(p[k] >> kQuarterShadowShift);
      }
    }
  }
}

// Wider vector units where the processor has them: the same arithmetic, chosen at load time.
__attribute__((target_clones("avx2", "default"))) void BlendTextLayer(
    Surface& surface, const Rect& area, const std::vector<uint8_t>& mask,
    const std::vector<uint8_t>& keep, const Surface& layer, GlyphShadow shadow, int32_t dx,
    int32_t dy) {
  const int32_t W = layer.width, H = layer.height;
  const size_t pixels = static_cast<size_t>(W) * H;
  // At 640 x 480 the mask needs 307200 bytes and the keep 921600; with less, nothing is drawn.
  if (W == 0 || H == 0 || mask.size() < pixels || keep.size() < 3 * pixels) return;
  const Rect c{std::max(area.left, 0), std::max(area.top, 0),
               std::min({area.right, W - 1, surface.width - 1}),
               std::min({area.bottom, H - 1, surface.height - 1})};
  if (c.left > c.right || c.top > c.bottom) return;
  // Each pixel ends as min(255, M[M[p][255 - s]][255 - a] + layer), where s is the coverage
  // that shades it (the text pixel to its left, or the one at minus the offset) and a its own:
  // the order in which the first draw shaded and blended it. A coverage of 0 changes nothing,
  // so rows go through branch-free passes over bytes.
  const bool shaded = shadow == GlyphShadow::Simple || shadow == GlyphShadow::Offset;
  const int32_t sdx = shadow == GlyphShadow::Simple ? 1 : dx;
  const int32_t sdy = shadow == GlyphShadow::Simple ? 0 : dy;
  // Shaded columns: those whose shading pixel (x - sdx) lies on the screen.
  const int32_t shadeLeft = std::max(c.left, sdx), shadeRight = std::min(c.right, W - 1 + sdx);
  // The mask is tested only for a whole row. Once a row has text, all its pixels in range are
  // processed, so those without text must hold 255 in the keep and 0 in the layer to leave the
  // surface unchanged.
  auto rowHasText = [&](int32_t y, int32_t from, int32_t to) {
    if (y < 0 || y >= H || from > to) return false;
    const uint8_t* m = mask.data() + static_cast<size_t>(y) * W;
    uint8_t any = 0;
    for (int32_t x = from; x <= to; ++x) any |= m[x];
    return any != 0;
  };
  if (shadow == GlyphShadow::Simple) {
    // The shading pixel is the left neighbour in the same row: one pass does both.
    const int32_t from = std::max(c.left - 1, 0);
    // Text one column left of the area still shades the area's first column, so the row test
    // starts there.
    for (int32_t y = c.top; y <= c.bottom; ++y) {
      if (!rowHasText(y, from, c.right)) continue;
      uint8_t* p = surface.Row(y) + 3 * static_cast<size_t>(c.left);
      const size_t at = 3 * (static_cast<size_t>(y) * W + c.left);
      const uint8_t* k = keep.data() + at;
      const uint8_t* l = layer.Row(y) + 3 * static_cast<size_t>(c.left);
      const size_t n = 3 * static_cast<size_t>(c.right - c.left + 1);
      // Column 0 has no left neighbour: its pixel is only blended.
      size_t i = 0;
      if (c.left == 0) {
        for (; i < 3; ++i) {
          p[i] = static_cast<uint8_t>(Saturate255(uint32_t{Mul255(p[i], k[i])} + l[i]));
        }
      }
      // The keep of the pixel left of p[i] is keep[at + i - 3]: at + i is at least 3 here.
      for (; i < n; ++i) {
        const uint8_t darkened = Mul255(p[i], keep[at + i - 3]);
        p[i] = static_cast<uint8_t>(Saturate255(uint32_t{Mul255(darkened, k[i])} + l[i]));
      }
    }
    return;
  }
  for (int32_t y = c.top; y <= c.bottom; ++y) {
    uint8_t* row = surface.Row(y);
    // The source row may lie outside the area, or off the screen, where the test rejects it. With
    // sdx = 2 and an area from column 0, shading starts at column 2 and reads column 0; with sdx =
    // -2 it ends at W - 3 and reads W - 1.
    if (shaded && rowHasText(y - sdy, shadeLeft - sdx, shadeRight - sdx)) {
      uint8_t* p = row + 3 * static_cast<size_t>(shadeLeft);
      const uint8_t* k = keep.data() + 3 * (static_cast<size_t>(y - sdy) * W + (shadeLeft - sdx));
      const size_t n = 3 * static_cast<size_t>(shadeRight - shadeLeft + 1);
      for (size_t i = 0; i < n; ++i) p[i] = Mul255(p[i], k[i]);
    }
    if (rowHasText(y, c.left, c.right)) {
      uint8_t* p = row + 3 * static_cast<size_t>(c.left);
      const uint8_t* k = keep.data() + 3 * (static_cast<size_t>(y) * W + c.left);
      const uint8_t* l = layer.Row(y) + 3 * static_cast<size_t>(c.left);
      const size_t n = 3 * static_cast<size_t>(c.right - c.left + 1);
      for (size_t i = 0; i < n; ++i) {
        p[i] = static_cast<uint8_t>(Saturate255(uint32_t{Mul255(p[i], k[i])} + l[i]));
      }
    }
  }
}

void RasteriseCell(Engine& engine, const std::string& face, int32_t cellW, int32_t cellH,
                   int32_t fontW, int32_t fontH, bool weight700, bool doubleStrike,
                   unsigned char first, unsigned char second, std::vector<uint8_t>& coverage) {
  TextWindow& t = engine.textWindow;
  const int32_t ww = kWorkScale * std::max(cellW, 0), wh = kWorkScale * std::max(cellH, 0);
  // The bitmap only grows, each side on its own: 60 x 90 followed by a need for 90 x 60 gives 90 x
  // 90. Its row length is therefore workWidth, not ww.
  if (t.workWidth < ww || t.workHeight < wh) {
    t.workWidth = std::max(t.workWidth, ww);
    t.workHeight = std::max(t.workHeight, wh);
    t.work.assign(static_cast<size_t>(t.workWidth) * t.workHeight, 0);
  }
  coverage.assign(static_cast<size_t>(std::max(cellW, 0)) * std::max(cellH, 0), 0);
  if (ww == 0 || wh == 0) return;
  // Only the part this cell uses is cleared; it may still hold the previous character.
  for (int32_t j = 0; j < wh; ++j) {
    std::memset(t.work.data() + static_cast<size_t>(j) * t.workWidth, 0, static_cast<size_t>(ww));
  }
  Fonts* fonts = engine.platform.fonts;
  // Without a font backend the bitmap stays zero and the cell comes out blank.
  if (fonts) {
    const bool vertical = !face.empty() && face[0] == '@';
    FontRequest font;
    font.face = face;
    // Vertical text turns the font: its height lies across the column.
    font.height = kWorkScale * (vertical ? fontW : fontH);
    // A 24 x 26 cell asks for height 78 and width 36, or for height 72 and width 39 when vertical.
    font.width = kWorkScale * (vertical ? fontH : fontW) / 2;
    font.bold = weight700;
    CoverageBitmap target{t.work.data(), ww, wh, t.workWidth};
    fonts->DrawCell(font, first, second, target, 0, 0);
    // One work pixel is a third of an output pixel, so the second strike thickens strokes by less
    // than a full pixel.
    if (doubleStrike) fonts->DrawCell(font, first, second, target, 1, 0);
  }
  FilterCoverage(t.work.data(), t.workWidth, cellW, cellH, coverage.data());
}

}  // namespace mavelt
