#pragma once

// The layer state that describes the scene: sprites, transformed sprites, standing pictures and
// the switches that order, hide and filter them. The commands that change them live with the
// sprite and picture commands; composition reads them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

class Serializer;

constexpr int32_t kSpriteCount = 1000;
constexpr int32_t kSprite2Count = 256;
constexpr int32_t kStandingCount = 3;
constexpr int32_t kStandingLeft = 0;
constexpr int32_t kStandingCentre = 1;
constexpr int32_t kStandingRight = 2;
constexpr int32_t kDefaultHumanz = 499;
constexpr int32_t kHiddenRangeNoneLow = 9999;
constexpr int32_t kHiddenRangeNoneHigh = -9999;
constexpr size_t kMaxSpriteTag = 255;  // tags are char[256]
// Sprites 0..kSayaOverlaySprites-1 stay out of a compose made while the right-click menu hides
// the overlay in `mode_saya`.
constexpr int32_t kSayaOverlaySprites = 10;

struct Sprite {
  std::string tag;
  int32_t visible = 0;
  int32_t x = 0;  // top-left of the cell on the screen
  int32_t y = 0;
  Surface surface;
};

// The saved fields of a sprite: tag (a "bklg" sprite is stored without one), x, y, visible,
// then its Surface's cell and alpha. The pixels are not saved: a load reloads the picture from
// the tag and then gives it the cell and alpha read here.
void Sync(Serializer& s, Sprite& sprite);

// A transformed sprite: scaled and rotated about its centre.
struct Sprite2 {
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t scaleX = 100;  // percent
  int32_t scaleY = 100;
  int32_t angle = 0;  // degrees
  std::string tag;
  int32_t visible = 0;
  int32_t additive = 0;
  Surface surface;
};

// tag, centre x and y, scale x and y, angle, visible, its Surface's alpha, additive.
void Sync(Serializer& s, Sprite2& sprite);

struct StandingPicture {
  std::string tag;  // empty: the position is empty
  int32_t x = 0;
  int32_t y = 0;
  int32_t centre = 0;  // x of the centre line (`humanpos`)
  Surface surface;
};

// Background alias (`bgalia`): only a w x h piece of the background, shown at (x, y).
struct BackgroundAlias {
  int32_t x = -1;  // -1: off
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  bool on() const { return x != -1; }
};

struct LayerState {
  std::vector<Sprite> sprites = std::vector<Sprite>(kSpriteCount);
  std::vector<Sprite2> sprites2 = std::vector<Sprite2>(kSprite2Count);
  std::array<StandingPicture, kStandingCount> standingPictures;
  int32_t underline = 0;  // y the standing pictures stand on
  int32_t humanz = kDefaultHumanz;
  std::string humanOrder;  // empty: left, centre, right from bottom to top
  int32_t hiddenSpriteLow = kHiddenRangeNoneLow;
  int32_t hiddenSpriteHigh = kHiddenRangeNoneHigh;
  int32_t allSpritesHidden = 0;
  int32_t allSprites2Hidden = 0;
  int32_t keepStandingPictures = 0;  // `noteraseman`
  int32_t windowBehind = 0;          // `windowback`
  BackgroundAlias backgroundAlias;
  int32_t negaMode = 0;  // 1 invert before the monochrome filter, 2 after it
  int32_t monochrome = 0;
  int32_t monoRed = 0;
  int32_t monoGreen = 0;
  int32_t monoBlue = 0;
  int32_t overlayHidden = 0;  // set by the right-click menu around one compose
  std::string backgroundName;
};

}  // namespace mavelt
