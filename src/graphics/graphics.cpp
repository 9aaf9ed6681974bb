#include "graphics/graphics.h"

#include <algorithm>

#include "core/engine.h"

namespace mavelt {

namespace {

void Black(Surface& s) {
  std::fill(s.pixels.begin(), s.pixels.end(), 0);
}

}  // namespace

Graphics::Graphics() {
  effects[kEffectNone].type = kEffectNone;
  effects[kEffectInstant].type = kEffectInstant;
}

void GraphicsEngineStart(Engine& engine) {
  Graphics& g = engine.graphics;
  const int32_t w = engine.window.screenWidth, h = engine.window.screenHeight;
  for (Surface* s : {&g.screenSurface, &g.composeSurface, &g.backgroundSurface, &g.workSurface}) {
    s->CreateBlank(w, h, 24);
  }
  LayerState& L = g.layers;
  L.standingPictures[kStandingLeft].centre = w / 4;
  L.standingPictures[kStandingCentre].centre = w / 2;
  L.standingPictures[kStandingRight].centre = 3 * (w / 4);
  L.underline = h;
  g.dirtyRect = Rect{};
  ImageLoaderEngineStart(engine);
}

void GraphicsGameReset(Engine& engine) {
  Graphics& g = engine.graphics;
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
  g.dirtyRect = Rect{};
}

void PresentScreen(Engine& engine) {
  const Surface& s = engine.graphics.screenSurface;
  if (s.empty() || !engine.platform.display) return;
  engine.platform.display->Present(s.pixels.data(), s.width, s.height, s.stride);
}

}  // namespace mavelt
