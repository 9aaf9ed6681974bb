/*
 * Sets up and resets the graphics state and carries finished pictures to the display. Drawing code
 * fills the compose surface, the result is copied into the screen surface, and PresentScreenRect
 * copies from there into the window surface. PresentWindow then lays the overlay over that picture
 * and hands it to the platform. GraphicsEngineStart has to run before GraphicsGameReset can
 * blacken anything, because the reset clears only pixels that already exist.
 */
#include "graphics/graphics.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "graphics/buttons.h"
#include "graphics/draw_commands.h"

namespace mavelt {

namespace {

void Black(Surface& s) {
  // memset even in instrumented builds, where a byte loop is not turned into one.
  if (!s.pixels.empty()) std::memset(s.pixels.data(), 0, s.pixels.size());
}

}  // namespace

Graphics::Graphics() {
  hooks.drawBars = DrawBars;
  hooks.drawNumbers = DrawNumbers;
  effects[kEffectNone].type = kEffectNone;
  effects[kEffectInstant].type = kEffectInstant;
}

namespace {

// The fill also wipes entries 0 and 1 to the undefined type, so both are set again afterwards, as
// in the constructor. The compose hooks are left alone.
void ResetEffects(Graphics& g) {
  g.effects.fill(EffectDefinition{});
  g.effects[kEffectNone].type = kEffectNone;
  g.effects[kEffectInstant].type = kEffectInstant;
  g.effectSettings = EffectSettings{};
}

}  // namespace

void GraphicsEngineStart(Engine& engine) {
  Graphics& g = engine.graphics;
  const int32_t w = engine.window.screenWidth, h = engine.window.screenHeight;
  for (Surface* s : {&g.screenSurface, &g.composeSurface, &g.backgroundSurface, &g.workSurface,
                     &g.windowSurface}) {
    s->CreateBlank(w, h, 24);
  }
  LayerState& L = g.layers;
  // With a width of 640 the centres are 160, 320 and 480. Dividing before multiplying keeps the
  // right centre at exactly three times the left one.
  L.standingPictures[kStandingLeft].centre = w / 4;
  L.standingPictures[kStandingCentre].centre = w / 2;
  L.standingPictures[kStandingRight].centre = 3 * (w / 4);
  L.underline = h;
  g.dirtyRect = Rect{};
  ResetEffects(g);
  ImageLoaderEngineStart(engine);
}

// The window surface is not blackened here, so the last picture stays up until something presents
// again. The effect table and settings also survive, since only engine start resets them.
void GraphicsGameReset(Engine& engine) {
  Graphics& g = engine.graphics;
  ButtonsGameReset(engine);
  LayerState& L = g.layers;
  L.hiddenSpriteLow = kHiddenRangeNoneLow;
  L.hiddenSpriteHigh = kHiddenRangeNoneHigh;
  L.humanOrder.clear();
  L.allSpritesHidden = 0;
  L.allSprites2Hidden = 0;
  Black(g.screenSurface);
  Black(g.composeSurface);
  Black(g.backgroundSurface);
  L.backgroundName = "black";
  for (Sprite& sp : L.sprites) {
    sp.tag.clear();
    sp.surface.Release();
    sp.x = sp.y = 0;
  }
  for (Sprite2& sp : L.sprites2) {
    sp.tag.clear();
    sp.surface.Release();
    sp.centreX = sp.centreY = 0;
  }
  for (StandingPicture& p : L.standingPictures) {
    p.tag.clear();
    p.surface.Release();
  }
  L.negaMode = 0;
  L.monochrome = 0;
  g.barTable.fill(BarEntry{});
  g.numberTable.fill(NumberEntry{});
  g.dirtyRect = Rect{};
}

namespace {

// The window's picture with the overlay drawn over it, cut to the window.
const Surface& Overlaid(Graphics& g) {
  const Surface& win = g.windowSurface;
  const WindowOverlay& o = g.overlay;
  if (!o.pixels || win.bitsPerPixel != 24) return win;
  Surface& out = g.overlaidSurface;
  if (out.width != win.width || out.height != win.height || out.bitsPerPixel != 24) {
    out.CreateBlank(win.width, win.height, 24);
  }
  // Copying the whole picture each time also removes the overlay from where it lay before.
  std::memcpy(out.pixels.data(), win.pixels.data(), win.pixels.size());
  const int32_t left = std::max(o.left, 0), top = std::max(o.top, 0);
  // The sum is taken in 64 bits so that a large offset plus width cannot overflow. An overlay at
  // left -10 with width 100 covers columns 0 to 89, and each source row is read from its 11th
  // pixel.
  const int32_t right = std::min<int64_t>(int64_t{o.left} + o.width, win.width);
  const int32_t bottom = std::min<int64_t>(int64_t{o.top} + o.height, win.height);
  if (left >= right || top >= bottom) return out;
  const size_t bytes = static_cast<size_t>(right - left) * 3;
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* row = o.pixels + static_cast<size_t>(y - o.top) * o.stride +
                         static_cast<size_t>(left - o.left) * 3;
    std::memcpy(out.At(left, y), row, bytes);
  }
  return out;
}

}  // namespace

void PresentWindow(Engine& engine) {
  if (engine.graphics.windowSurface.empty() || !engine.platform.display) return;
  const Surface& s = Overlaid(engine.graphics);
  engine.platform.display->Present(s.pixels.data(), s.width, s.height, s.stride);
}

void PresentScreenRect(Engine& engine, const Rect& r) {
  Graphics& g = engine.graphics;
  Surface& win = g.windowSurface;
  const Surface& scr = g.screenSurface;
  if (scr.empty()) return;
  if (win.width != scr.width || win.height != scr.height || win.bitsPerPixel != scr.bitsPerPixel) {
    // After this only the given rectangle is filled from the screen surface.
    win.CreateBlank(scr.width, scr.height, scr.bitsPerPixel);
  }
  const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int32_t right = std::min(r.right, scr.width - 1),
                bottom = std::min(r.bottom, scr.height - 1);
  if (left <= right && top <= bottom) {
    const size_t bytes =
        static_cast<size_t>(right - left + 1) * static_cast<size_t>(scr.bitsPerPixel / 8);
    for (int32_t y = top; y <= bottom; ++y) std::memcpy(win.At(left, y), scr.At(left, y), bytes);
  }
  PresentWindow(engine);
}

void PresentScreen(Engine& engine) {
  const Surface& s = engine.graphics.screenSurface;
  PresentScreenRect(engine, Rect{0, 0, s.width - 1, s.height - 1});
}

}  // namespace mavelt
