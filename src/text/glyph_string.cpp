// The string renderer of selections, menus and button captions (`DrawString`).

#include <algorithm>
#include <vector>

#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "platform/encoding.h"
#include "text/glyph.h"
#include "text/text_window.h"
#include "text/writer_kinsoku.h"

namespace mavelt {

namespace {

constexpr uint8_t kPlainThreshold = 128;  // plain text: a pixel is ink from half coverage on
constexpr int32_t kOutlineMargin = 2;

// Glyph styles of `mojitype`.
constexpr int32_t kStyleAntiAliased = 0;
constexpr int32_t kStylePlain = 1;
constexpr int32_t kStyleOutlined = 2;

// Draws the cell's ink (coverage of at least half) in colour at (x, y), cut to clip.
void PutPlain(Surface& s, const Rect& clip, const std::vector<uint8_t>& coverage, int32_t w,
              int32_t h, int32_t x, int32_t y, uint32_t color) {
  const uint8_t bgr[3] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                          static_cast<uint8_t>(color >> 16)};
  for (int32_t j = 0; j < h; ++j) {
    const int32_t py = y + j;
    if (py < std::max(clip.top, 0) || py > std::min(clip.bottom, s.height - 1)) continue;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t px = x + i;
      if (px < std::max(clip.left, 0) || px > std::min(clip.right, s.width - 1)) continue;
      if (coverage[static_cast<size_t>(j) * w + i] < kPlainThreshold) continue;
      uint8_t* p = s.At(px, py);
      p[0] = bgr[0];
      p[1] = bgr[1];
      p[2] = bgr[2];
    }
  }
}

// What DrawString draws with: the text window's cells and pitches inside the window, or, while
// the right-click menu is open, the menu's over the whole screen.
struct StringLook {
  CellStyle cell;
  int32_t pitchX = 0;
  int32_t pitchY = 0;
  Rect clip;
  bool menu = false;
};

StringLook LookOf(Engine& engine) {
  const TextWindow& t = engine.textWindow;
  const SystemMenuState& m = engine.sysmenu;
  StringLook look;
  if (!m.menuActive) {
    look.cell = WindowCellStyle(t);
    look.pitchX = t.pitchX;
    look.pitchY = t.pitchY;
    look.clip = Rect{t.windowX1, t.windowY1, t.windowX2, t.windowY2};
    return look;
  }
  const MenuFont& f = m.menuFont;
  look.cell.width = f.cellWidth;
  look.cell.height = f.cellHeight;
  look.cell.bold = f.bold != 0;
  look.cell.shadow = !f.shadow          ? GlyphShadow::None
                     : t.shadowOffsetOn ? GlyphShadow::Offset
                                        : GlyphShadow::Simple;
  look.pitchX = f.pitchX;
  look.pitchY = f.pitchY;
  look.clip = Rect{0, 0, engine.window.screenWidth - 1, engine.window.screenHeight - 1};
  look.menu = true;
  return look;
}

// The menu's first drawing on a screen: the scene composed without the text window, multiplied
// by the menu's window colour and shown.
void DrawMenuBackground(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const int32_t visible = t.windowVisible;
  t.windowVisible = 0;
  // In `mode_saya` the overlay (the first sprites, bars and numbers) stays out of it.
  int32_t& overlayHidden = engine.graphics.layers.overlayHidden;
  overlayHidden = 1;
  ComposeScreen(engine, nullptr);
  overlayHidden = 0;
  t.windowVisible = visible;
  const Rect screen{0, 0, engine.window.screenWidth - 1, engine.window.screenHeight - 1};
  MultiplyRect(engine.graphics.composeSurface, screen, engine.sysmenu.menuWindowColor);
  RunEffect(engine, kEffectInstant, 0, {}, nullptr);
  engine.sysmenu.menuBackgroundDrawn = 1;
}

// A cell drawn straight onto the screen with a font of the real cell size (styles 1 and 2).
void DrawDirectCell(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
                    uint32_t color, const StringLook& look, bool outlined) {
  TextWindow& t = engine.textWindow;
  const Rect& clip = look.clip;
  const int32_t w = look.cell.width, h = look.cell.height;
  const int32_t g = outlined ? kOutlineMargin : 0;
  // The menu's darkened screen is not composed again under its cells.
  if (!look.menu) {
    Rect area{x, y, x + w + g, y + h + g};
    ComposeScreen(engine, &area);
    RunEffect(engine, kEffectInstant, 0, {}, &area);
  }
  std::vector<uint8_t> coverage(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
  if (engine.platform.fonts && w > 0 && h > 0) {
    FontRequest font;
    font.face = t.vertical ? "@" + t.pageFontFace : t.pageFontFace;
    font.height = t.vertical ? w : h;
    font.width = (t.vertical ? h : w) / 2;
    font.bold = look.cell.bold;
    CoverageBitmap target{coverage.data(), w, h, w};
    engine.platform.fonts->DrawCell(font, first, second, target, 0, 0);
  }
  Surface& s = engine.graphics.screenSurface;
  if (outlined) {
    static constexpr int32_t kRing[4][2] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    for (const auto& d : kRing) PutPlain(s, clip, coverage, w, h, x + d[0], y + d[1], 0);
    PutPlain(s, clip, coverage, w, h, x + 1, y + 1, color);
  } else {
    PutPlain(s, clip, coverage, w, h, x, y, color);
  }
}

}  // namespace

int32_t DrawString(Engine& engine, std::string_view text, int32_t& x, int32_t& y, uint32_t color) {
  TextWindow& t = engine.textWindow;
  const StringLook look = LookOf(engine);
  if (look.menu && !engine.sysmenu.menuBackgroundDrawn) DrawMenuBackground(engine);
  const bool pixels = x < 0 || y < 0;
  int32_t column = pixels ? 0 : x, line = pixels ? 0 : y;
  int32_t px = pixels ? -x : 0, py = pixels ? -y : 0;
  int32_t widest = 0;
  const Rect& clip = look.clip;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    const unsigned char second =
        i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : '\0';
    if (second == '\0') break;
    int32_t cx = px, cy = py;
    if (!pixels) {
      cx = column * look.pitchX + t.textLeft;
      cy = line * look.pitchY + t.textTop;
    }
    const bool outside = cx + look.pitchX < clip.left || cy + look.pitchY < clip.top ||
                         cx > clip.right || cy > clip.bottom;
    if (!outside) {
      if (t.glyphStyle == kStylePlain || t.glyphStyle == kStyleOutlined) {
        DrawDirectCell(engine, c, second, cx, cy, color, look, t.glyphStyle == kStyleOutlined);
      } else {
        (void)kStyleAntiAliased;  // 0, and the font plug-in's 3, draw anti-aliased
        DrawTextCell(engine, c, second, cx, cy, color, clip, look.cell);
      }
    }
    i += 2;
    if (pixels) {
      px += look.pitchX;
      continue;
    }
    ++column;
    widest = std::max(widest, std::min(column, t.textColumns));
    // The characters that must stay together with the next one (the writer's look-ahead)
    // decide whether it still fits on this line.
    const WriterState& ws = engine.text.writer;
    const Lookahead ahead = ScanAhead(text, i, engine.interp.modes.english != 0, ws.noLineEnd);
    const int k = CharactersKeptTogether(ahead, ws.noLineStart, ws.noLineEnd, ws.kinsokuOff != 0);
    if (!look.menu && column + k >= t.textColumns && i < text.size() && text[i] != '\0') {
      column = 0;
      ++line;
    }
  }
  if (pixels) {
    x = -px;
    y = -py;
  } else {
    x = 0;
    y = line + 1;
  }
  PresentScreen(engine);
  return widest;
}

}  // namespace mavelt
