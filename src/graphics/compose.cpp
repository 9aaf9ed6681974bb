/*
 * Collects the screen area that needs redrawing and repaints it in the compose surface, layer by
 * layer from bottom to top. The Dirty functions grow one shared rectangle in engine.graphics;
 * ComposeScreen works on the rectangle it is passed and does not clear the shared one. For each
 * call it sets up a Composer, which holds the area and decides which layers are visible, and the
 * order of the calls in ComposeScreen is the stacking order. Bars, numbers, the text window and
 * layer plugins are painted through optional hooks.
 */
#include "graphics/compose.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/chars.h"
#include "core/engine.h"
#include "graphics/blend.h"
#include "graphics/blt.h"
#include "graphics/transform.h"

namespace mavelt {

namespace {

constexpr int32_t kPercent = 100;
constexpr uint8_t kByteMax = 255;

int32_t Saturate32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Takes 64-bit edges so that position plus size cannot wrap to the other side; the values are held
// to the int32 range before AddDirtyRect cuts them to the screen.
void AddDirty64(Engine& engine, int64_t l, int64_t t, int64_t r, int64_t b) {
  AddDirtyRect(engine, Saturate32(l), Saturate32(t), Saturate32(r), Saturate32(b));
}

bool IsLayerPluginTag(const std::string& tag) {
  return !tag.empty() && tag[0] == '*';
}

// The slot number after `*` (decimal digits; none reads as 0).
int32_t LayerSlot(const std::string& tag) {
  size_t at = 1;
  return ReadDecimalDigits(tag, at, Overflow::Saturate);
}

bool Drawable(const Surface& s) {
  return !s.empty() && (s.bitsPerPixel == 24 || s.bitsPerPixel == 8);
}

// On an 800 wide screen a picture at x -10 needs a width of 810; at 809 the last column would stay
// open.
bool CoversScreen(const Surface& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  return x <= 0 && y <= 0 && int64_t{x} + s.CellWidth() >= w && int64_t{y} + s.height >= h;
}

// One composing pass. `area` is inclusive and bounds the background loops and the hooks; `clip`
// goes to BltCell and for the whole screen ends at W and H, not at W - 1 and H - 1, so the two are
// not interchangeable.
struct Composer {
  Engine& engine;
  Graphics& g;
  LayerState& L;
  Rect area;
  Rect clip;
  bool wholeScreen;
  int32_t W, H;

  // Shared by DrawSprites and FullCover, which must agree: if FullCover counted a sprite that is
  // then not drawn, the background would be missing behind it.
  bool SpriteDrawn(int32_t n) const {
    const Sprite& sp = L.sprites[static_cast<size_t>(n)];
    if (n >= L.hiddenSpriteLow && n <= L.hiddenSpriteHigh) return false;
    if (sp.tag.empty() || !sp.visible) return false;
    if (L.overlayHidden && engine.settings.modeSaya && n < kSayaOverlaySprites) return false;
    return true;
  }

  // Sprites from `from` down to `to` (both clamped to the table).
  void DrawSprites(int32_t from, int32_t to) {
    from = std::min(from, kSpriteCount - 1);
    to = std::max(to, 0);
    // Counts down, so a lower sprite number lies on top. When `from` is below `to`, as with
    // `humanz` 999 for the lower sprites, nothing is drawn.
    for (int32_t n = from; n >= to; --n) {
      if (!SpriteDrawn(n)) continue;
      Sprite& sp = L.sprites[static_cast<size_t>(n)];
      if (IsLayerPluginTag(sp.tag)) {
        if (g.hooks.drawLayerPlugin) g.hooks.drawLayerPlugin(engine, LayerSlot(sp.tag), area);
        continue;
      }
      BltCell(sp.surface, g.composeSurface, &clip, sp.x, sp.y, W, H);
    }
  }

  // Standing-picture indices from bottom to top; -1 marks a place that draws nothing.
  std::array<int32_t, kStandingCount> StandingOrder() const {
    if (L.humanOrder.empty()) return {kStandingLeft, kStandingCentre, kStandingRight};
    // A short or unknown order leaves -1 in its places: "RC" gives nothing, centre, right, so the
    // right picture is on top.
    std::array<int32_t, kStandingCount> order{-1, -1, -1};
    for (int32_t k = 0; k < kStandingCount; ++k) {
      // Characters 2, 1, 0 in that order: the first character ends on top.
      size_t at = static_cast<size_t>(kStandingCount - 1 - k);
      char c = at < L.humanOrder.size() ? L.humanOrder[at] : '\0';
      switch (c) {
        case 'L':
        case 'l':
          order[k] = kStandingLeft;
          break;
        case 'C':
        case 'c':
          order[k] = kStandingCentre;
          break;
        case 'R':
        case 'r':
          order[k] = kStandingRight;
          break;
        default:
          break;
      }
    }
    return order;
  }

  void DrawStandingPictures() {
    for (int32_t i : StandingOrder()) {
      if (i < 0) continue;
      StandingPicture& p = L.standingPictures[static_cast<size_t>(i)];
      if (p.tag.empty()) continue;
      BltCell(p.surface, g.composeSurface, &clip, p.x, p.y, W, H);
    }
  }

  // These three repeat the conditions under which ComposeScreen draws each group, so that
  // FullCover counts only layers that are painted. A change there must be made here too.
  bool StandingDrawn() const { return !L.allSpritesHidden || L.keepStandingPictures; }
  bool LowerSpritesDrawn() const { return !L.allSpritesHidden; }
  bool UpperSpritesDrawn() const { return L.humanz >= 0 && !L.allSpritesHidden; }

  // An opaque sprite or standing picture that will be drawn covers the whole screen.
  bool FullCover() const {
    // A true result lets ComposeScreen skip the background, leaving old pixels until the covering
    // picture overwrites them. Hence only plain copies at full opacity count, and they must cover
    // the whole screen even when the area is small.
    if (LowerSpritesDrawn() || UpperSpritesDrawn()) {
      for (int32_t n = 0; n < kSpriteCount; ++n) {
        bool upper = n <= L.humanz;
        if (upper ? !UpperSpritesDrawn() : !LowerSpritesDrawn()) continue;
        if (!SpriteDrawn(n)) continue;
        const Sprite& sp = L.sprites[static_cast<size_t>(n)];
        const Surface& s = sp.surface;
        if (IsLayerPluginTag(sp.tag) || !Drawable(s)) continue;
        if (s.transMode == kTransCopy && s.alpha == kByteMax && CoversScreen(s, sp.x, sp.y, W, H)) {
          return true;
        }
      }
    }
    if (StandingDrawn()) {
      for (int32_t i : StandingOrder()) {
        if (i < 0) continue;
        const StandingPicture& p = L.standingPictures[static_cast<size_t>(i)];
        const Surface& s = p.surface;
        // Only an opaque picture may stand in for the background.
        bool opaque = s.alpha == kNoAlpha || s.alpha == kByteMax;
        if (!p.tag.empty() && Drawable(s) && s.transMode == kTransCopy && opaque &&
            CoversScreen(s, p.x, p.y, W, H)) {
          return true;
        }
      }
    }
    return false;
  }

  void DrawBackground() {
    Surface& dst = g.composeSurface;
    const Surface& bg = g.backgroundSurface;
    const BackgroundAlias& alias = L.backgroundAlias;
    const bool bgOk = !bg.empty() && bg.bitsPerPixel == 24;
    // Background pixel (sx, sy) shows at (sx + ox, sy + oy); without an alias at the same
    // place. Only the part inside the background (and the alias's w x h) is copied; the rest of
    // the area is black.
    const int64_t ox = alias.on() ? alias.x : 0;
    const int64_t oy = alias.on() ? alias.y : 0;
    // Without a usable background both sizes are 0, and every row below takes the black branch.
    const int64_t srcW = !bgOk ? 0 : alias.on() ? std::min<int64_t>(alias.w, bg.width) : bg.width;
    const int64_t srcH = !bgOk ? 0 : alias.on() ? std::min<int64_t>(alias.h, bg.height) : bg.height;
    // The whole screen from a background of the same layout is one copy.
    if (!alias.on() && wholeScreen && bgOk && bg.width == dst.width && bg.height == dst.height &&
        bg.stride == dst.stride) {
      std::memcpy(dst.pixels.data(), bg.pixels.data(), dst.pixels.size());
      return;
    }
    // With an alias at x 100 and w 300 over an 800 wide background, and an area of 0 to 799, x0 is
    // 100 and x1 is 399: 100 black pixels, 300 copied from column 0 on, then 400 black.
    const int64_t x0 = std::max<int64_t>(area.left, ox);
    const int64_t x1 = std::min<int64_t>(area.right, ox + srcW - 1);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
      uint8_t* row = dst.Row(y);
      const int64_t sy = y - oy;
      // Rows without any background end here, which also keeps the byte counts below from going
      // negative and wrapping in size_t.
      if (sy < 0 || sy >= srcH || x0 > x1) {
        std::memset(row + 3 * static_cast<size_t>(area.left), 0,
                    3 * static_cast<size_t>(area.right - area.left + 1));
        continue;
      }
      std::memset(row + 3 * static_cast<size_t>(area.left), 0,
                  3 * static_cast<size_t>(x0 - area.left));
      std::memcpy(row + 3 * static_cast<size_t>(x0),
                  bg.At(static_cast<int32_t>(x0 - ox), static_cast<int32_t>(sy)),
                  static_cast<size_t>(x1 - x0 + 1) * 3);
      std::memset(row + 3 * static_cast<size_t>(x1 + 1), 0,
                  3 * static_cast<size_t>(area.right - x1));
    }
  }

  void DrawSprites2() {
    if (L.allSprites2Hidden) return;
    for (int32_t n = kSprite2Count - 1; n >= 0; --n) {
      Sprite2& sp = L.sprites2[static_cast<size_t>(n)];
      if (sp.tag.empty() || !sp.visible) continue;
      BltTransformed(sp.surface, g.composeSurface, sp.centreX, sp.centreY, sp.scaleX, sp.scaleY,
                     sp.angle, sp.additive);
    }
  }

  void DrawBarsAndNumbers() {
    if (L.overlayHidden && engine.settings.modeSaya) return;
    if (g.hooks.drawBars) g.hooks.drawBars(engine, area);
    if (g.hooks.drawNumbers) g.hooks.drawNumbers(engine, area);
  }

  void DrawTextWindow() {
    if (g.hooks.drawTextWindow) g.hooks.drawTextWindow(engine, area);
  }
};

// Inverts every byte of the run.
void Negate(uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(kByteMax - p[i]);
}

// The grey is the plain average, so bytes 30, 60 and 90 give 60; each channel is then looked up
// with its own tint byte.
void Monochrome(uint8_t* p, size_t pixels, uint8_t tb, uint8_t tg, uint8_t tr) {
  for (size_t i = 0; i < pixels; ++i, p += 3) {
    uint32_t grey = (uint32_t{p[0]} + p[1] + p[2]) / 3;
    p[0] = mulTable[grey][tb];
    p[1] = mulTable[grey][tg];
    p[2] = mulTable[grey][tr];
  }
}

// Clamped before the narrowing, as a tint of 300 would otherwise wrap to 44.
uint8_t TintByte(int32_t v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// All zeros marks that nothing needs redrawing. AddDirtyRect replaces this value instead of
// growing it, since a union with it would stretch the first change to the top left corner.
bool DirtyRectEmpty(const Rect& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

void AddDirtyRect(Engine& engine, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Rect& d = engine.graphics.dirtyRect;
  if (DirtyRectEmpty(d)) {
    d = Rect{left, top, right, bottom};
  } else {
    d.left = std::min(d.left, left);
    d.top = std::min(d.top, top);
    d.right = std::max(d.right, right);
    d.bottom = std::max(d.bottom, bottom);
  }
  d.left = std::max(d.left, 0);
  d.top = std::max(d.top, 0);
  d.right = std::min(d.right, engine.window.screenWidth - 1);
  d.bottom = std::min(d.bottom, engine.window.screenHeight - 1);
}

void AddDirtyScreen(Engine& engine) {
  AddDirtyRect(engine, 0, 0, engine.window.screenWidth, engine.window.screenHeight);
}

// Covers the sprite as it stands at the call, so a move or a change of size needs one call before
// it and one after it, or the old place is not redrawn.
void DirtySprite(Engine& engine, int32_t n) {
  if (n < 0 || n >= kSpriteCount) return;
  const Sprite& sp = engine.graphics.layers.sprites[static_cast<size_t>(n)];
  if (IsLayerPluginTag(sp.tag)) {
    // The plugin hook is given no sprite position or size, so its drawing cannot be bounded by the
    // sprite's rectangle.
    AddDirtyScreen(engine);
    return;
  }
  AddDirty64(engine, sp.x, sp.y, int64_t{sp.x} + 1 + sp.surface.CellWidth(),
             int64_t{sp.y} + 1 + sp.surface.height);
}

void DirtySprite2(Engine& engine, int32_t n) {
  if (n < 0 || n >= kSprite2Count) return;
  const Sprite2& sp = engine.graphics.layers.sprites2[static_cast<size_t>(n)];
  int64_t sw = int64_t{sp.surface.CellWidth()} * sp.scaleX / kPercent;
  int64_t sh = int64_t{sp.surface.height} * sp.scaleY / kPercent;
  // The diagonal bounds the picture at any angle, so the angle is not needed. A 300 x 400 picture
  // at 100 percent has diagonal 500, plus 1 makes 501, and the square reaches 250 to each side of
  // the centre.
  double diagonal = std::sqrt(static_cast<double>(sw) * sw + static_cast<double>(sh) * sh) + 1.0;
  // The cap keeps the conversion from double within the int64 range at extreme scales.
  int64_t d = static_cast<int64_t>(std::min(diagonal, 4.0e9));
  int64_t h = d / 2;
  AddDirty64(engine, sp.centreX - h, sp.centreY - h, sp.centreX + h, sp.centreY + h);
}

void DirtyStandingPicture(Engine& engine, int32_t i) {
  if (i < 0 || i >= kStandingCount) return;
  const StandingPicture& p = engine.graphics.layers.standingPictures[static_cast<size_t>(i)];
  AddDirty64(engine, p.x, p.y, int64_t{p.x} + p.surface.CellWidth() + 1,
             int64_t{p.y} + p.surface.height + 1);
}

void ApplyColourFilters(Engine& engine, Surface& s, const Rect& area, bool wholeScreen) {
  const LayerState& L = engine.graphics.layers;
  // Mode 1 inverts before the monochrome step and mode 2 after it; with monochrome off both give
  // the same picture.
  if (L.negaMode != 1 && !L.monochrome && L.negaMode != 2) return;
  if (s.empty() || s.bitsPerPixel != 24) return;
  const uint8_t tb = TintByte(L.monoBlue), tg = TintByte(L.monoGreen), tr = TintByte(L.monoRed);
  auto run = [&](uint8_t* p, size_t pixels) {
    if (L.negaMode == 1) Negate(p, pixels * 3);
    if (L.monochrome) Monochrome(p, pixels, tb, tg, tr);
    if (L.negaMode == 2) Negate(p, pixels * 3);
  };
  // The whole screen is one run of pixel memory when rows have no padding.
  if (wholeScreen && s.stride == s.width * 3) {
    run(s.pixels.data(), static_cast<size_t>(s.width) * s.height);
    return;
  }
  const Rect a{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, s.width - 1),
               std::min(area.bottom, s.height - 1)};
  if (a.left > a.right || a.top > a.bottom) return;
  for (int32_t y = a.top; y <= a.bottom; ++y) {
    run(s.At(a.left, y), static_cast<size_t>(a.right - a.left + 1));
  }
}

void ComposeScreen(Engine& engine, const Rect* rect) {
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  // Without a 24-bit compose surface at least as large as the screen nothing is drawn, as the row
  // copies would run past its memory.
  if (g.composeSurface.empty() || g.composeSurface.width < W || g.composeSurface.height < H ||
      g.composeSurface.bitsPerPixel != 24) {
    return;
  }
  Rect area, clip;
  if (!rect) {
    area = Rect{0, 0, W - 1, H - 1};
    clip = Rect{0, 0, W, H};
  } else {
    // Widened first, because adding 1 to the largest int32 would overflow.
    int64_t r1 = int64_t{rect->right} + 1, b1 = int64_t{rect->bottom} + 1;
    area = Rect{std::max(rect->left, 0), std::max(rect->top, 0),
                static_cast<int32_t>(std::min<int64_t>(r1, W - 1)),
                static_cast<int32_t>(std::min<int64_t>(b1, H - 1))};
    clip = Rect{area.left, area.top, Saturate32(r1), Saturate32(b1)};
  }
  // A rectangle wholly off the screen, such as left 900 at a width of 800, ends here with left
  // past right.
  if (area.left > area.right || area.top > area.bottom) return;
  const bool wholeScreen = area == Rect{0, 0, W - 1, H - 1};

  LayerState& L = g.layers;
  Composer c{engine, g, L, area, clip, wholeScreen, W, H};
  if (!c.FullCover()) c.DrawBackground();

  if (L.allSpritesHidden) {
    if (L.keepStandingPictures) c.DrawStandingPictures();
  } else {
    // `humanz` splits the sprites: at 25, sprites 999 to 26 lie under the standing pictures and 25
    // to 0 above them.
    c.DrawSprites(kSpriteCount - 1, L.humanz + 1);
    c.DrawStandingPictures();
  }

  auto upperSprites = [&] {
    if (c.UpperSpritesDrawn()) c.DrawSprites(L.humanz, 0);
  };
  if (!L.windowBehind) {
    upperSprites();
    c.DrawSprites2();
    // The filters change the pixels in place, so they run once per pass, after the layers they
    // should colour. Bars, numbers and the text window come later and keep their own colours.
    ApplyColourFilters(engine, g.composeSurface, area, wholeScreen);
    c.DrawBarsAndNumbers();
    c.DrawTextWindow();
  } else {
    // In this order the transformed sprites and the upper sprites also escape the filters, and the
    // upper sprites cover the text window.
    ApplyColourFilters(engine, g.composeSurface, area, wholeScreen);
    c.DrawSprites2();
    c.DrawTextWindow();
    upperSprites();
    c.DrawBarsAndNumbers();
  }
}

}  // namespace mavelt
