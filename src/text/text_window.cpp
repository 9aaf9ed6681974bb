/*
 * Draws text cells, readings, text buttons and the window behind them, and keeps the text so that
 * it survives a recomposition. DrawTextCell paints on the screen surface and hands the same glyph
 * to the full-screen text layers; DrawWindow later blends those layers into the compose surface,
 * limited to textBounds. The compositor reaches DrawWindow through a hook that
 * TextWindowEngineStart installs. windowVisible asks for the window, while windowShown records
 * that DrawWindow has composed it. ClearPage starts a new page and is where a changed font or
 * writing direction takes hold.
 */
#include "text/text_window.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/image_loader.h"
#include "text/glyph.h"
#include "text/text_window_messages.h"

namespace mavelt {

namespace {

constexpr int32_t kDefaultTextLeft = 21;
constexpr int32_t kDefaultTextTop = 16;
constexpr int32_t kDefaultColumns = 23;
constexpr int32_t kDefaultLines = 16;
constexpr int32_t kDefaultFontSize = 26;
constexpr int32_t kDefaultPitchX = 26;
constexpr int32_t kDefaultPitchY = 28;
constexpr int32_t kDefaultCharDelay = 20;
constexpr int32_t kDefaultWindowColor = 0x999999;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDefaultLinkColor = 0xFFFF00;
constexpr uint32_t kDefaultLinkHoverColor = 0x88FFFF;
constexpr size_t kMaxLinkText = 255;
constexpr uint8_t kFullKeep = 255;  // textKeep where there is no text

// The window rectangle grown by g pixels right and down.
Rect WindowRect(const TextWindow& t, int32_t g) {
  return Rect{t.windowX1, t.windowY1, t.windowX2 + g, t.windowY2 + g};
}

// Composes the rectangle again and shows it with effect (type, duration, image).
void RecomposeAndShow(Engine& engine, const Rect& r, int32_t type, int32_t duration,
                      const std::string& image) {
  AddDirtyRect(engine, r.left, r.top, r.right, r.bottom);
  // Areas that were already dirty are included. The copy keeps composition and effect on the same
  // rectangle even if the shared one changes in between.
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, type, duration, image, &dirty);
}

// Simple reaches one pixel to the right, Offset follows shadowDX and shadowDY. DrawWindow must
// widen its area to match.
GlyphShadow ShadowOf(const TextWindow& t) {
  if (!t.textShadow) return GlyphShadow::None;
  return t.shadowOffsetOn ? GlyphShadow::Offset : GlyphShadow::Simple;
}

std::string GlyphFace(const TextWindow& t, const std::string& face) {
  return t.vertical ? "@" + face : face;
}

void DrawTextWindowHook(Engine& engine, const Rect& area) {
  if (engine.textWindow.windowVisible) DrawWindow(engine, area);
}

void EraseTextWindowHook(Engine& engine, bool standingPictureCommand) {
  // `erasetextwindow 2` keeps the window up for the standing-picture commands.
  if (standingPictureCommand && engine.textWindow.eraseWindowOnCharacters) return;
  EraseWindow(engine);
}

// Grows the text box by a w x h cell at (x, y).
void GrowTextBounds(TextWindow& t, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The box is inclusive and counts as empty while right < left. A first 26 x 26 cell at (21, 16)
  // makes it 21, 16, 46, 41.
  Rect& b = t.textBounds;
  if (b.right < b.left) {
    b = Rect{x, y, x + w - 1, y + h - 1};
    return;
  }
  b.left = std::min(b.left, x);
  b.top = std::min(b.top, y);
  b.right = std::max(b.right, x + w - 1);
  b.bottom = std::max(b.bottom, y + h - 1);
}

}  // namespace

TextWindow::TextWindow() = default;

// kRubyHalfCell stands for half the font size, so a 26 pixel font gets readings 13 wide; other
// values are used as they are.
int32_t RubyCellWidth(const TextWindow& t) {
  return t.rubyWidth == kRubyHalfCell ? t.fontWidth / 2 : t.rubyWidth;
}
int32_t RubyCellHeight(const TextWindow& t) {
  return t.rubyHeight == kRubyHalfCell ? t.fontHeight / 2 : t.rubyHeight;
}

CellPoint CellPosition(const Engine& engine, int32_t column, int32_t line, bool ruby) {
  const TextWindow& t = engine.textWindow;
  CellPoint p;
  if (t.vertical) {
    p.x = t.textLeft + (t.textColumns - line - 1) * t.pitchX;
    p.y = t.textTop + column * t.pitchY;
    // Negative when the pitch exceeds the font width: the glyph moves left and leaves room for the
    // reading on its right.
    if (ruby) p.x += t.fontWidth - t.pitchX;
  } else {
    p.x = t.textLeft + column * t.pitchX;
    p.y = t.textTop + line * t.pitchY;
    if (ruby) {
      p.y += t.pitchY - t.fontHeight;
      if (t.rubyReserve) p.y += RubyCellHeight(t);
    }
  }
  return p;
}

void ShowWindowIfHidden(Engine& engine) {
  TextWindow& t = engine.textWindow;
  if (t.windowShown) return;
  // Must be set before composing, because the draw hook skips an invisible window. windowShown is
  // left to DrawWindow.
  t.windowVisible = 1;
  RecomposeAndShow(engine, WindowRect(t, 2), t.windowEffect, t.windowEffectTime,
                   t.windowEffectImage);
}

// Does nothing for a window that is not shown, so the effect does not run twice. force overrides
// an eraseWindow setting of 0.
void EraseWindow(Engine& engine, bool force) {
  TextWindow& t = engine.textWindow;
  if (!t.windowShown || (!t.eraseWindow && !force)) return;
  // Both flags drop before the recomposition, so that the hook leaves the window out of the new
  // picture.
  t.windowVisible = 0;
  t.windowShown = 0;
  RecomposeAndShow(engine, WindowRect(t, 1), t.windowEffect, t.windowEffectTime,
                   t.windowEffectImage);
}

void SetWindowChips(Engine& engine, bool visible) {
  for (int32_t n : engine.textWindow.windowChips) {
    // Sprite numbers outside the table are skipped rather than reported, and a sprite already in
    // the wanted state causes no redraw.
    if (n < 0 || n >= kSpriteCount) continue;
    Sprite& sp = engine.graphics.layers.sprites[static_cast<size_t>(n)];
    if (sp.visible == (visible ? 1 : 0)) continue;
    sp.visible = visible ? 1 : 0;
    if (!sp.tag.empty()) DirtySprite(engine, n);
  }
}

void ClearTextLayers(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // An inverted rectangle means no text, which lets DrawWindow stop early.
  t.textBounds = Rect{0, 0, -1, -1};
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  if (t.textLayer.width != W || t.textLayer.height != H) {
    t.textLayer.CreateBlank(W, H);
    // The mask has one byte per pixel and textKeep three, one for each channel: a 640 x 480 screen
    // needs 307,200 and 921,600 bytes.
    t.textMask.assign(static_cast<size_t>(W) * H, 0);
    t.textKeep.assign(3 * static_cast<size_t>(W) * H, kFullKeep);
    return;
  }
  std::fill(t.textLayer.pixels.begin(), t.textLayer.pixels.end(), 0);
  std::fill(t.textMask.begin(), t.textMask.end(), 0);
  std::fill(t.textKeep.begin(), t.textKeep.end(), kFullKeep);
}

void ClearPage(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.cursorColumn = 0;
  t.cursorLine = 0;
  // openLink and hoveredTextButton are indexes into links, so they have to be reset together with
  // it.
  t.links.clear();
  t.openLink = -1;
  t.nextLinkNumber = kNoLinkNumber;
  t.hoveredTextButton = -1;
  t.restOfPageInstant = 0;
  // The layers must be empty before the window is composed again below, or the old text would be
  // blended back in.
  ClearTextLayers(engine);
  // A font or direction chosen in mid-page waits until here, so one page never mixes two layouts.
  t.pageFontFace = t.fontFace;
  t.vertical = t.verticalNext;
  if (t.windowShown) {
    RecomposeAndShow(engine, WindowRect(t, 2), kEffectInstant, 0, {});
    t.windowShown = 1;
    t.windowVisible = 1;
  }
}

CellStyle WindowCellStyle(const TextWindow& t) {
  return CellStyle{t.fontWidth, t.fontHeight, t.textBold != 0, ShadowOf(t)};
}

void DrawTextCell(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
                  uint32_t color, const Rect& clip) {
  DrawTextCell(engine, first, second, x, y, color, clip, WindowCellStyle(engine.textWindow));
}

// Draws one cell at pixel (x, y) in the given style and records it for later redraws. The result
// goes to the screen surface but is not presented; that is left to the caller, so several cells
// can appear at once.
void DrawTextCell(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
                  uint32_t color, const Rect& clip, const CellStyle& style) {
  TextWindow& t = engine.textWindow;
  // Reused between calls to save an allocation for each character.
  static thread_local std::vector<uint8_t> coverage;
  RasteriseCell(engine, GlyphFace(t, t.pageFontFace), style.width, style.height, style.width,
                style.height, style.bold, style.bold, first, second, coverage);
  GlyphPaint paint;
  paint.red = static_cast<uint8_t>(color >> 16);
  paint.green = static_cast<uint8_t>(color >> 8);
  paint.blue = static_cast<uint8_t>(color);
  paint.shadow = style.shadow;
  paint.dx = t.shadowDX;
  paint.dy = t.shadowDY;
  // Layers of another size cannot be addressed with screen coordinates, so they are rebuilt, which
  // also discards the text recorded so far.
  if (t.textLayer.width != engine.window.screenWidth ||
      t.textLayer.height != engine.window.screenHeight) {
    ClearTextLayers(engine);
  }
  paint.mask = &t.textMask;
  paint.keep = &t.textKeep;
  paint.layer = &t.textLayer;
  BlendCoverage(engine.graphics.screenSurface, clip, coverage.data(), style.width, style.height, x,
                y, paint);
  // DrawWindow blends nothing outside this box, so a cell left out of it would vanish at the next
  // recomposition.
  GrowTextBounds(t, x, y, style.width, style.height);
}

void DrawGlyph(Engine& engine, unsigned char first, unsigned char second, int32_t x, int32_t y,
               bool instant) {
  TextWindow& t = engine.textWindow;
  if (!engine.text.textMode) {
    ReportFatalError(engine, text_sjis::kTitleErrorBang, text_sjis::kMsgTextModeOff);
  }
  // Widened to 64 bits so that a huge coordinate cannot wrap round and pass the test below.
  const int64_t right = int64_t{x} + t.fontWidth, bottom = int64_t{y} + t.fontHeight;
  // The far edge must stay below the limit: with a 26 pixel font and both limits at 640 the
  // largest accepted x is 613.
  if (x < 0 || y < 0 || right >= engine.window.screenWidth ||
      bottom >= engine.window.screenHeight || x < t.windowX1 || y < t.windowY1 ||
      right >= t.windowX2 || bottom >= t.windowY2) {
    ReportFatalError(engine, text_sjis::kTitleErrorBang, text_sjis::kMsgCellOutsideWindow);
  }
  // The bytes and position of each cell are kept because DrawLink redraws them in another colour
  // and TextButtonAt tests the pointer against them.
  if (t.openLink >= 0) {
    TextLink& link = t.links[static_cast<size_t>(t.openLink)];
    LinkCell cell;
    cell.bytes[0] = first;
    cell.bytes[1] = second;
    cell.x = x;
    cell.y = y;
    link.cells.push_back(cell);
    // Bytes are added in pairs, so the text stops at 254 and a character is never cut in half. The
    // cells go on being recorded.
    if (link.text.size() + 2 <= kMaxLinkText) {
      link.text += static_cast<char>(first);
      link.text += static_cast<char>(second);
    }
  }
  // A text button's cells are drawn in the link colour.
  const uint32_t color = t.openLink >= 0 ? t.linkColor
                                         : static_cast<uint32_t>(t.textRed & 0xFF) << 16 |
                                               static_cast<uint32_t>(t.textGreen & 0xFF) << 8 |
                                               static_cast<uint32_t>(t.textBlue & 0xFF);
  const Rect screen{0, 0, engine.window.screenWidth - 1, engine.window.screenHeight - 1};
  DrawTextCell(engine, first, second, x, y, color, screen);
  // With instant set the caller has to present the screen itself.
  if (!instant) PresentScreen(engine);
}

void DrawRuby(Engine& engine, std::string_view reading, int32_t x, int32_t y, int32_t span) {
  TextWindow& t = engine.textWindow;
  const uint32_t color = static_cast<uint32_t>(t.textRed & 0xFF) << 16 |
                         static_cast<uint32_t>(t.textGreen & 0xFF) << 8 |
                         static_cast<uint32_t>(t.textBlue & 0xFF);
  // Recorded in the text layers, so the reading comes back whenever the window is composed again.
  RenderRuby(engine, reading, x, y, span, RubyCellWidth(t), RubyCellHeight(t), color, true);
  PresentScreen(engine);
}

void RenderRuby(Engine& engine, std::string_view reading, int32_t x, int32_t y, int32_t span,
                int32_t rw, int32_t rh, uint32_t color, bool record) {
  TextWindow& t = engine.textWindow;
  const int32_t n = static_cast<int32_t>(reading.size());
  // Needs at least one two-byte character; this also keeps n / 2 below from being zero.
  if (n < 2 || rw <= 0 || rh <= 0) return;
  int32_t step = 0, px = x, py = y;
  if (!t.vertical) {
    // Spreads the reading over the base: span 78 with three characters (n = 6) gives a step of 156
    // / 7 = 22, and with 13 pixel cells the first starts (22 - 13) / 2 = 4 pixels in.
    step = 2 * span / (n + 1);
    py = y - rh;
    if (step > rw) px += (step - rw) / 2;
  } else {
    // Vertical readings never step by less than a cell height, so their cells do not overlap but
    // may run past the base.
    step = std::max(span / (n / 2) / 2, rh);
    px = x + t.fontWidth;
    if (step > rh) py += (step - rh) / 2;
  }
  const std::string face = GlyphFace(t, t.rubyFace.empty() ? t.pageFontFace : t.rubyFace);
  GlyphPaint paint;
  paint.red = static_cast<uint8_t>(color >> 16);
  paint.green = static_cast<uint8_t>(color >> 8);
  paint.blue = static_cast<uint8_t>(color);
  paint.shadow = !t.textShadow      ? GlyphShadow::None
                 : t.shadowOffsetOn ? GlyphShadow::Offset
                                    : GlyphShadow::Quarter;
  paint.dx = t.shadowDX;
  paint.dy = t.shadowDY;
  // Without record the reading exists on the screen surface alone, and the next recomposition
  // drops it.
  if (record) {
    if (t.textLayer.width != engine.window.screenWidth) ClearTextLayers(engine);
    paint.mask = &t.textMask;
    paint.keep = &t.textKeep;
    paint.layer = &t.textLayer;
  }
  // The reading sits above its base: on a first line without a gap it would reach over the
  // window's edge, where no redraw of the window takes it away again. It is cut at the window.
  const Rect clip{std::max(t.windowX1, 0), std::max(t.windowY1, 0),
                  std::min(t.windowX2, engine.window.screenWidth - 1),
                  std::min(t.windowY2, engine.window.screenHeight - 1)};
  if (clip.left > clip.right || clip.top > clip.bottom) return;
  std::vector<uint8_t> coverage;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    RasteriseCell(engine, face, rw, rh, rw, rh, true, t.textBold != 0,
                  static_cast<unsigned char>(reading[static_cast<size_t>(i)]),
                  static_cast<unsigned char>(reading[static_cast<size_t>(i) + 1]), coverage);
    BlendCoverage(engine.graphics.screenSurface, clip, coverage.data(), rw, rh, px, py, paint);
    // The text box grows only by the part inside the clip, since nothing was drawn beyond it.
    const int32_t left = std::max(px, clip.left), top = std::max(py, clip.top);
    const int32_t right = std::min(px + rw - 1, clip.right);
    const int32_t bottom = std::min(py + rh - 1, clip.bottom);
    if (record && left <= right && top <= bottom)
      GrowTextBounds(t, left, top, right - left + 1, bottom - top + 1);
    if (t.vertical) {
      py += step;
    } else {
      px += step;
    }
  }
}

void ShowWindowRect(Engine& engine) {
  PresentScreen(engine);
}

// Composes the window's background and then the recorded text, both limited to clip. The text
// comes from the layers, not from glyphs, so a redraw costs no rasterising.
void DrawWindow(Engine& engine, const Rect& clip) {
  TextWindow& t = engine.textWindow;
  if (!engine.text.textMode) return;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  Surface& target = engine.graphics.composeSurface;
  const Rect r{std::max({t.windowX1, clip.left, 0}), std::max({t.windowY1, clip.top, 0}),
               std::min({t.windowX2, clip.right, W - 1, target.width - 1}),
               std::min({t.windowY2, clip.bottom, H - 1, target.height - 1})};
  // Reached before windowShown is set: a composition that misses the window does not count as
  // showing it.
  if (r.left > r.right || r.top > r.bottom) return;
  t.windowShown = 1;
  if (t.windowColor == kNoWindowColor) {
    if (!t.windowImage.empty()) {
      // The picture may reach two pixels past the window's right and bottom edges, which is why
      // ShowWindowIfHidden and ClearPage recompose a rectangle grown by 2.
      const Rect grown{std::max(t.windowX1, clip.left), std::max(t.windowY1, clip.top),
                       std::min(t.windowX2 + 2, clip.right), std::min(t.windowY2 + 2, clip.bottom)};
      if (grown.left <= grown.right && grown.top <= grown.bottom) {
        BltCell(engine, t.windowImage, target, &grown, t.windowX1, t.windowY1);
      }
    }
  } else if (static_cast<uint32_t>(t.windowColor) != kWhite) {
    // The background is darkened channel by channel; white would change nothing and is skipped
    // above.
    MultiplyRect(target, r, static_cast<uint32_t>(t.windowColor));
  }
  // The background is already drawn at this point, so hiding the text or showing the backlog
  // leaves the window itself in place.
  if (t.textHidden || t.backlogShown) return;
  // Text and its shadows (which may fall a little outside the window), only where there is
  // text.
  const GlyphShadow shadow = ShadowOf(t);
  Rect area = t.textBounds;
  if (area.right < area.left) return;
  if (shadow == GlyphShadow::Simple) area.right += 1;
  if (shadow == GlyphShadow::Offset) {
    // Grows only on the side the shadow falls: an offset of (-2, 3) extends the area by 2 to the
    // left and by 3 at the bottom.
    area.left += std::min(t.shadowDX, 0);
    area.right += std::max(t.shadowDX, 0);
    area.top += std::min(t.shadowDY, 0);
    area.bottom += std::max(t.shadowDY, 0);
  }
  area = Rect{std::max(area.left, clip.left), std::max(area.top, clip.top),
              std::min(area.right, clip.right), std::min(area.bottom, clip.bottom)};
  if (area.left > area.right || area.top > area.bottom) return;
  BlendTextLayer(target, area, t.textMask, t.textKeep, t.textLayer, shadow, t.shadowDX, t.shadowDY);
}

void BeginLink(Engine& engine, int32_t number, int32_t x, int32_t y) {
  TextWindow& t = engine.textWindow;
  TextLink link;
  link.number = number;
  link.x = x;
  link.y = y;
  link.endX = x;
  t.links.push_back(std::move(link));
  // From here until EndLink, DrawGlyph adds its cells to this link and uses the link colour.
  t.openLink = static_cast<int32_t>(t.links.size()) - 1;
}

void EndLink(Engine& engine, int32_t endX) {
  TextWindow& t = engine.textWindow;
  // Without an open link the call changes nothing, so an unmatched end is harmless.
  if (t.openLink >= 0) t.links[static_cast<size_t>(t.openLink)].endX = endX;
  t.openLink = -1;
}

void DrawLink(Engine& engine, int32_t n, bool underPointer) {
  TextWindow& t = engine.textWindow;
  // Accepts -1, the value for no button, as a request to draw nothing.
  if (n < 0 || n >= static_cast<int32_t>(t.links.size())) return;
  const TextLink& link = t.links[static_cast<size_t>(n)];
  if (link.cells.empty()) return;
  // Take the button's text out of the mask, compose its cells again without it, then draw it
  // in the new colour.
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  // Starts inverted so that the first cell sets all four sides.
  Rect box{W, H, -1, -1};
  for (const LinkCell& c : link.cells) {
    for (int32_t j = std::max(c.y, 0); j < std::min(c.y + t.fontHeight, H); ++j) {
      for (int32_t i = std::max(c.x, 0); i < std::min(c.x + t.fontWidth, W); ++i) {
        // The layers may not match the screen size yet; indexing them with screen coordinates
        // would then run out of bounds.
        if (t.textMask.size() == static_cast<size_t>(W) * H) {
          const size_t at = static_cast<size_t>(j) * W + i;
          t.textMask[at] = 0;
          std::fill_n(t.textKeep.begin() + static_cast<ptrdiff_t>(3 * at), 3, kFullKeep);
        }
      }
    }
    box.left = std::min(box.left, c.x);
    box.top = std::min(box.top, c.y);
    box.right = std::max(box.right, c.x + t.fontWidth);
    box.bottom = std::max(box.bottom, c.y + t.fontHeight);
  }
  // One pixel to the right is allowed for even when the text has no shadow; a slightly larger box
  // costs only some extra composing.
  const int32_t sx = t.shadowOffsetOn ? std::max(t.shadowDX, 0) : 1;
  const int32_t sy = t.shadowOffsetOn ? std::max(t.shadowDY, 0) : 0;
  box.right += sx;
  box.bottom += sy;
  // Must follow the clearing of the mask and precede the drawing: otherwise the old colour would
  // shine through the soft edges of the new glyphs.
  ComposeScreen(engine, &box);
  RunEffect(engine, kEffectInstant, 0, {}, &box);
  const uint32_t color = underPointer ? t.linkHoverColor : t.linkColor;
  const Rect screen{0, 0, W - 1, H - 1};
  for (const LinkCell& c : link.cells) {
    // Also records the cells in the layers again, in the new colour.
    DrawTextCell(engine, c.bytes[0], c.bytes[1], c.x, c.y, color, screen);
  }
  PresentScreen(engine);
}

// Rebuilds what follows from the loaded settings: pictures are read again from their names, while
// links, hover state and page text start empty.
void TextWindowAfterLoad(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // Stays in force until the function returns, so it covers the window picture and the wait
  // cursors alike.
  ToleratingMissingPictures tolerate(engine);
  t.windowImage.Reset();
  if (t.windowColor == kNoWindowColor && !t.windowImageName.empty()) {
    LoadImage(engine, t.windowImage, t.windowImageName);
  }
  for (WaitCursor& c : t.waitCursor) {
    c.surface.Reset();
    if (!c.image.empty()) LoadImage(engine, c.surface, c.image);
  }
  t.cursorShown = 0;
  // The saved pixels belong to the screen before the load and must not be put back over the new
  // one.
  t.cursorSaved.Release();
  t.links.clear();
  t.openLink = -1;
  t.hoveredTextButton = -1;
  ClearTextLayers(engine);
}

// Sets the values that TextWindowGameReset leaves alone, such as link colours, window effect and
// window chips, so these outlast a game reset.
void TextWindowEngineStart(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.linkColor = kDefaultLinkColor;
  t.linkHoverColor = kDefaultLinkHoverColor;
  t.windowEffect = kEffectInstant;
  t.windowEffectTime = 0;
  t.windowEffectImage.clear();
  t.spriteFont = SpriteFont{};
  t.windowChips.clear();
  t.buttonWaitKeepsWindow = 0;
  // The compositor and the picture commands reach the text window through these two hooks.
  engine.graphics.hooks.drawTextWindow = DrawTextWindowHook;
  engine.graphics.hooks.eraseTextWindow = EraseTextWindowHook;
}

void TextWindowGameReset(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.textLeft = kDefaultTextLeft;
  t.textTop = kDefaultTextTop;
  t.textColumns = kDefaultColumns;
  t.textLines = kDefaultLines;
  t.fontWidth = t.fontHeight = kDefaultFontSize;
  t.pitchX = kDefaultPitchX;
  t.pitchY = kDefaultPitchY;
  t.charDelay = kDefaultCharDelay;
  t.textBold = 1;
  t.textShadow = 1;
  t.windowColor = kDefaultWindowColor;
  t.windowImageName.clear();
  t.windowImage.Reset();
  t.windowX1 = t.windowY1 = 0;
  // Taken from the current screen size, which therefore has to be set before the reset runs.
  t.windowX2 = engine.window.screenWidth;
  t.windowY2 = engine.window.screenHeight;
  t.cursorColumn = t.cursorLine = 0;
  t.textRed = t.textGreen = t.textBlue = 255;
  t.eraseWindow = 1;
  t.eraseWindowOnCharacters = 0;
  t.windowVisible = t.windowShown = 0;
  t.textHidden = 0;
  t.verticalNext = t.vertical = 0;
  t.defaultFontFace = engine.settings.defaultFont.empty() ? std::string(text_sjis::kDefaultFontFace)
                                                          : engine.settings.defaultFont;
  t.fontFace = t.defaultFontFace;
  // Set directly, as no ClearPage runs here to carry the font over to the page.
  t.pageFontFace = t.fontFace;
  t.links.clear();
  t.openLink = -1;
  t.nextLinkNumber = kNoLinkNumber;
  t.hoveredTextButton = -1;
  t.restOfPageInstant = 0;
  t.backlogShown = 0;
  ClearTextLayers(engine);
  ResetClickCursors(engine);
}

}  // namespace mavelt
