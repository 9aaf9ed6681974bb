#include "graphics/standing.h"

#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/image_loader.h"
#include "graphics/sprites.h"

namespace mavelt {

namespace {

constexpr uint32_t kBlack = 0x000000;

std::string_view CutName(std::string_view name) {
  return name.size() <= kMaxBackgroundName ? name : name.substr(0, kMaxBackgroundName);
}

}  // namespace

void SetBackgroundColour(Engine& engine, uint32_t rgb, std::string_view name) {
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  const BackgroundAlias& alias = g.layers.backgroundAlias;
  g.layers.backgroundName.assign(CutName(name));
  // With the alias on, the background is only its piece; a bad alias size falls back to the
  // screen's.
  const bool aliasSize = alias.on() && alias.w > 0 && alias.h > 0;
  g.backgroundSurface.CreateBlank(aliasSize ? alias.w : W, aliasSize ? alias.h : H, 24);
  g.backgroundSurface.FillColor(0, 0, W, H, rgb);
}

void LoadBackground(Engine& engine, std::string_view tag) {
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  g.layers.backgroundName.assign(CutName(tag));
  Surface& bg = g.backgroundSurface;
  LoadImage(engine, bg, tag);
  bg.transMode = kTransCopy;
  // Composition copies the background byte for byte, so anything but a screen-sized 24-bit
  // picture is drawn centred on black into a screen-sized one.
  if (bg.CellWidth() == W && bg.height == H && bg.bitsPerPixel == 24) return;
  Surface& work = g.workSurface;
  if (work.width != W || work.height != H || work.bitsPerPixel != 24) work.CreateBlank(W, H, 24);
  work.FillColor(0, 0, W, H, kBlack);
  BltCell(engine, bg, work, nullptr, (W - bg.CellWidth()) / 2, (H - bg.height) / 2);
  bg.CreateBlank(W, H, 24);
  bg.pixels = work.pixels;
}

int32_t StandingIndexOfLetter(unsigned char letter) {
  switch (letter) {
    case 'l':
    case 'L':
      return kStandingLeft;
    case 'c':
    case 'C':
      return kStandingCentre;
    case 'r':
    case 'R':
      return kStandingRight;
    default:
      return kNoStandingPicture;
  }
}

void ClearStandingPicturesQuietly(Engine& engine) {
  for (StandingPicture& p : engine.graphics.layers.standingPictures) {
    p.tag.clear();
    p.surface.Release();
  }
}

void LoadStandingPicture(Engine& engine, int32_t i, std::string_view tag) {
  if (i < 0 || i >= kStandingCount) return;
  LayerState& L = engine.graphics.layers;
  StandingPicture& p = L.standingPictures[static_cast<size_t>(i)];
  // An empty position draws nothing, so only a picture that was there needs redrawing.
  if (!p.tag.empty()) DirtyStandingPicture(engine, i);
  p.tag.assign(CutTag(tag));
  LoadImage(engine, p.surface, p.tag);
  p.x = p.centre - p.surface.CellWidth() / 2;
  p.y = L.underline - p.surface.height;
  DirtyStandingPicture(engine, i);
}

void ClearStandingPicture(Engine& engine, int32_t i) {
  if (i < 0 || i >= kStandingCount) return;
  StandingPicture& p = engine.graphics.layers.standingPictures[static_cast<size_t>(i)];
  if (!p.tag.empty()) DirtyStandingPicture(engine, i);
  p.surface.Release();
  p.tag.clear();
}

}  // namespace mavelt
