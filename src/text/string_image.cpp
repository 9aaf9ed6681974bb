#include "text/string_image.h"

#include <algorithm>

#include "core/engine.h"
#include "graphics/image_loader.h"
#include "mavelt/plugin.h"
#include "platform/fonts.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "text/glyph.h"
#include "text/text_window.h"

namespace mavelt {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint8_t kWhite = 255;
constexpr uint8_t kPlainInk = 128;  // plain text: a pixel is ink from half coverage on
constexpr int32_t kOutlineGrowth = 2;
// A string image never grows past this many bytes of pixels; a larger request draws nothing.
constexpr int64_t kMaxStringImageBytes = int64_t{64} << 20;

struct Box {
  int64_t width = 0;
  int64_t height = 0;
};

// Draws the cell's ink (coverage of at least half) in colour at (x, y), cut to the picture.
void PutPlain(Surface& s, const std::vector<uint8_t>& coverage, int32_t w, int32_t h, int32_t x,
              int32_t y, uint32_t color) {
  for (int32_t j = 0; j < h; ++j) {
    const int32_t py = y + j;
    if (py < 0 || py >= s.height) continue;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t px = x + i;
      if (px < 0 || px >= s.width) continue;
      if (coverage[static_cast<size_t>(j) * w + i] < kPlainInk) continue;
      uint8_t* p = s.At(px, py);
      p[0] = static_cast<uint8_t>(color);
      p[1] = static_cast<uint8_t>(color >> 8);
      p[2] = static_cast<uint8_t>(color >> 16);
    }
  }
}

// Plain and outlined cells: a font of the real cell size, drawn without blending.
void DrawDirect(Engine& engine, Surface& picture, unsigned char first, unsigned char second,
                int32_t x, uint32_t color, const TextLineFont& font) {
  const int32_t w = font.cellWidth, h = font.cellHeight;
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
  if (engine.platform.fonts) {
    FontRequest request;
    request.face = font.face;
    request.height = h;
    request.width = w / 2;
    request.bold = font.bold;
    CoverageBitmap target{coverage.data(), w, h, w};
    engine.platform.fonts->DrawCell(request, first, second, target, 0, 0);
  }
  if (font.style == kGlyphOutlined) {
    static constexpr int32_t kRing[4][2] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    for (const auto& d : kRing) PutPlain(picture, coverage, w, h, x + d[0], d[1], kBlack);
    PutPlain(picture, coverage, w, h, x + 1, 1, color);
  } else {
    PutPlain(picture, coverage, w, h, x, 0, color);
  }
}

// Anti-aliased cells: the text window's coverage arithmetic and blend.
void DrawBlended(Engine& engine, Surface& picture, unsigned char first, unsigned char second,
                 int32_t x, uint32_t color, const TextLineFont& font) {
  const TextWindow& t = engine.textWindow;
  std::vector<uint8_t> coverage;
  RasteriseCell(engine, font.face, font.cellWidth, font.cellHeight, font.cellWidth, font.cellHeight,
                font.bold, font.bold, first, second, coverage);
  GlyphPaint paint;
  paint.red = static_cast<uint8_t>(color >> 16);
  paint.green = static_cast<uint8_t>(color >> 8);
  paint.blue = static_cast<uint8_t>(color);
  if (font.shadow) paint.shadow = t.shadowOffsetOn ? GlyphShadow::Offset : GlyphShadow::Simple;
  paint.dx = t.shadowDX;
  paint.dy = t.shadowDY;
  const Rect clip{0, 0, picture.width - 1, picture.height - 1};
  BlendCoverage(picture, clip, coverage.data(), font.cellWidth, font.cellHeight, x, 0, paint);
}

// The font plug-in's "Font", or null when `dllfont` names none or one without it.
MvltFontProc FontPlugin(Engine& engine) {
  return reinterpret_cast<MvltFontProc>(
      GetPluginProc(engine, engine.settings.fontDll, MVLT_FONT_ENTRY));
}

// A cell of the font plug-in: its pixels where it covers them, or in the mask (no colour) its
// coverage, kept with what earlier cells covered so that overlapping cells keep both.
void DrawByPlugin(Engine& engine, MvltFontProc plugin, Surface& picture, unsigned char first,
                  unsigned char second, int32_t x, std::optional<uint32_t> color,
                  const TextLineFont& font) {
  constexpr size_t kPixelBytes = 4;
  const int32_t w = font.cellWidth, h = font.cellHeight;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * kPixelBytes, 0);
  const char text[3] = {static_cast<char>(first), static_cast<char>(second), '\0'};
  const uint32_t c = color.value_or(kBlack);
  CallPlugin(engine, plugin, [&] {
    return plugin(text, pixels.data(), w, h, static_cast<int32_t>(c >> 16 & 0xFF),
                  static_cast<int32_t>(c >> 8 & 0xFF), static_cast<int32_t>(c & 0xFF),
                  font.face.c_str());
  });
  for (int32_t j = 0; j < std::min(h, picture.height); ++j) {
    for (int32_t i = 0; i < w; ++i) {
      const int32_t px = x + i;
      if (px < 0 || px >= picture.width) continue;
      const uint8_t* p = &pixels[(static_cast<size_t>(j) * w + i) * kPixelBytes];
      uint8_t* q = picture.At(px, j);
      if (!color) {
        const auto clear = static_cast<uint8_t>(kWhite - p[3]);
        for (int k = 0; k < 3; ++k) q[k] = std::min(q[k], clear);
      } else if (p[3] > 0) {
        std::copy(p, p + 3, q);
      }
    }
  }
}

// Box growth for the shadow and the outline.
void GrowForShadow(const TextWindow& t, bool shadow, bool onlyPositive, Box& box) {
  if (!shadow) return;
  if (!t.shadowOffsetOn) {
    box.width += 1;
    return;
  }
  if (!onlyPositive || t.shadowDX > 0) box.width += t.shadowDX;
  if (!onlyPositive || t.shadowDY > 0) box.height += t.shadowDY;
}

int64_t LineWidth(std::string_view text, int32_t cellWidth, int32_t pitch) {
  int64_t w = static_cast<int64_t>(text.size()) * pitch / 2;
  if (pitch < cellWidth) w += int64_t{cellWidth} - pitch;
  return w;
}

// Lays the mask and each colour side by side into the surface: cell k is the text in colour k
// (each drawn over the ones before) and then the mask.
void Render(Engine& engine, Surface& surface, const std::vector<uint32_t>& colors,
            std::string_view text, Box box, TextLineFont font) {
  const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(colors.size()));
  // An empty text still makes a picture: one transparent pixel a cell.
  box.width = std::max<int64_t>(box.width, 1);
  box.height = std::max<int64_t>(box.height, 1);
  if (box.width > kMaxStringImageBytes || box.height > kMaxStringImageBytes ||
      2 * box.width * n * box.height * 3 > kMaxStringImageBytes) {
    box = {1, 1};
    text = {};
  }
  const auto bw = static_cast<int32_t>(box.width), bh = static_cast<int32_t>(box.height);
  surface.Create(2 * bw * n, bh, 24);  // keeps the tag and attributes
  Surface mask, colour;
  mask.Create(bw, bh, 24);
  colour.Create(bw, bh, 24);
  TextLineFont maskFont = font;
  maskFont.pitchY = 0;
  DrawTextLine(engine, mask, text, std::nullopt, maskFont);
  for (int32_t k = 0; k < n; ++k) {
    const uint32_t c = colors.empty() ? kBlack : colors[static_cast<size_t>(k)];
    DrawTextLine(engine, colour, text, c, font);
    surface.BltInto(2 * k * bw, 0, bw, bh, colour, 0, 0);
    surface.BltInto(2 * k * bw + bw, 0, bw, bh, mask, 0, 0);
  }
  surface.PixelsChanged();
}

}  // namespace

void DrawTextLine(Engine& engine, Surface& picture, std::string_view text,
                  std::optional<uint32_t> color, const TextLineFont& font) {
  if (picture.empty()) return;
  uint32_t ink = color.value_or(kBlack);
  if (!color) std::fill(picture.pixels.begin(), picture.pixels.end(), kWhite);
  if (font.cellWidth <= 0 || font.cellHeight <= 0) return;
  // Without a font plug-in its style draws anti-aliased.
  const MvltFontProc plugin = font.style == kGlyphFontPlugin ? FontPlugin(engine) : nullptr;
  int64_t x = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (x >= picture.width || picture.height <= 0 || font.pitchY < 0) return;
    if (c == '\0') return;
    // A last single-byte character alone in its cell is drawn too: the box has room for it.
    const unsigned char second = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // A negative pitch walks left: cells entirely left of the picture are not drawn.
    if (x + font.cellWidth + kOutlineGrowth < 0) return;
    const auto at = static_cast<int32_t>(x);
    if (plugin) {
      DrawByPlugin(engine, plugin, picture, c, second, at, color, font);
    } else if (font.style == kGlyphPlain || font.style == kGlyphOutlined) {
      DrawDirect(engine, picture, c, second, at, ink, font);
    } else {
      DrawBlended(engine, picture, c, second, at, ink, font);
    }
    x += font.pitchX;
    i += second == '\0' ? 1 : 2;
  }
}

void RenderStringImage(Engine& engine, Surface& surface, const std::vector<uint32_t>& colors,
                       std::string_view text, int32_t cellWidth, int32_t cellHeight, int32_t pitch,
                       int32_t fontType) {
  const TextWindow& t = engine.textWindow;
  const SpriteFont& sf = t.spriteFont;
  TextLineFont font;
  font.cellWidth = std::max(cellWidth, 0);
  font.cellHeight = std::max(cellHeight, 0);
  font.pitchX = font.pitchY = pitch;
  font.style = fontType;
  const bool windowFont = sf.cellWidth == kSpriteFontFollowsWindow;
  font.bold = windowFont ? t.textBold != 0 : sf.bold != 0;
  font.shadow = windowFont ? t.textShadow != 0 : sf.shadow != 0;
  font.face = windowFont ? t.pageFontFace : sf.face;
  Box box{LineWidth(text, font.cellWidth, pitch), font.cellHeight};
  GrowForShadow(t, t.textShadow == 1, false, box);
  if (fontType == kGlyphOutlined) {
    box.width += kOutlineGrowth;
    box.height += kOutlineGrowth;
  }
  Render(engine, surface, colors, text, box, font);
}

void RenderStringImage(Engine& engine, Surface& surface, const std::vector<uint32_t>& colors,
                       std::string_view text, int32_t fontType) {
  const TextWindow& t = engine.textWindow;
  const SpriteFont& sf = t.spriteFont;
  TextLineFont font;
  Box box;
  if (sf.cellWidth != kSpriteFontFollowsWindow) {
    font = {std::max(sf.cellWidth, 0),
            std::max(sf.cellHeight, 0),
            sf.pitchX,
            sf.pitchX,
            sf.bold != 0,
            sf.shadow != 0,
            sf.face,
            fontType};
    box = {LineWidth(text, font.cellWidth, sf.pitchX), font.cellHeight};
    GrowForShadow(t, font.shadow, false, box);
  } else {
    font = {std::max(t.fontWidth, 0), std::max(t.fontHeight, 0), t.pitchX,       t.pitchX,
            t.textBold != 0,          t.textShadow != 0,         t.pageFontFace, kGlyphPlain};
    box = {LineWidth(text, font.cellWidth, t.pitchX), font.cellHeight};
    GrowForShadow(t, font.shadow, true, box);
  }
  if (fontType == kGlyphOutlined) {
    box.width += kOutlineGrowth;
    box.height += kOutlineGrowth;
  }
  Render(engine, surface, colors, text, box, font);
}

// The `:s` tag's picture: the sized form with width + spacing as the pitch, else the font of
// `spfont` or of the text window; the font type defaults to `mojitype`.
void RenderStringSprite(Engine& engine, Surface& surface, const StringSpriteTag& request) {
  const int32_t fontType = request.fontType.value_or(engine.textWindow.glyphStyle);
  if (request.hasSize) {
    RenderStringImage(engine, surface, request.colors, request.text, request.width, request.height,
                      request.width + request.spacing, fontType);
  } else {
    RenderStringImage(engine, surface, request.colors, request.text, fontType);
  }
}

}  // namespace mavelt
