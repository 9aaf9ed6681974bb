#pragma once

// The pixel work of one step of each transition effect. Every function draws one step and
// nothing else: timing, pumping and the order of steps belong to the effect runner. Surfaces
// are 24-bit and screen-sized; every copy is cut to the surfaces it touches.

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

// The rectangle of an effect: as handed in (inclusive edges, left and top at least 0), its
// width and height, and the width and height cut at the screen's right and bottom edges.
struct EffectArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t cw = 0;
  int32_t ch = 0;
  // The cut rectangle is the whole screen, so steps may treat the pixels as one run.
  bool wholeScreen = false;
};
EffectArea MakeEffectArea(const Rect& r, int32_t screenWidth, int32_t screenHeight);

constexpr int32_t kBlindSteps = 16;   // blinds: one line in 16 a step
constexpr int32_t kCombTeeth = 24;    // comb wipes: lines copied a step
constexpr int32_t kCombSpacing = 23;  // distance of the lines of one step
constexpr int32_t kCombAdvance = 24;  // how far the comb moves a step
constexpr int32_t kPushStripX = 8;    // pushes from the left or right: columns a step
constexpr int32_t kPushStripY = 6;    // pushes from the top or bottom: rows a step
constexpr int32_t kMosaicSmallest = 5;
constexpr int32_t kMosaicLargest = 160;      // screens 640 wide and more
constexpr int32_t kMosaicLargestSmall = 80;  // narrower screens
constexpr int32_t kMosaicWideScreen = 640;
constexpr int32_t kFadeLevels = 255;        // cross-fade and mask wipe run 1..255
constexpr int32_t kSoftFadeProgress = 512;  // soft mask fade runs 1..511
constexpr uint8_t kMaskDone = 255;          // mask wipe: a pixel already changed

// Copies the w x h area at (x, y) of source into destination at the same place.
void CopySameArea(Surface& destination, const Surface& source, int32_t x, int32_t y, int32_t w,
                  int32_t h);

// Blinds, step k: the columns left + k, left + k + 16, ... up to right (height h from top), or
// the rows top + k, top + k + 16, ... up to bottom (width w from left).
void BlindColumnsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t k);
void BlindRowsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t k);
// Comb wipes at position p: the 24 columns (rows) p - 23i that lie inside the rectangle.
void CombColumnsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t p);
void CombRowsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t p);
// The last comb position: screenWidth * 1170 / 640 - 1 across, screenHeight * 1010 / 480 - 1
// down.
int32_t CombLastColumn(int32_t screenWidth);
int32_t CombLastRow(int32_t screenHeight);

// Moves the whole content of s by (dx, dy) pixels (y downwards); what is uncovered keeps its
// old pixels.
void ScrollContent(Surface& s, int32_t dx, int32_t dy);

// One step of a push: the whole window moves one strip away from the edge the new picture
// comes from, and the compose strip at `position` (a column x for types 11 and 12, a row y for
// 13 and 14) comes in at that edge: 11 from the left, 12 from the right, 13 from the top, 14
// from the bottom.
void PushStep(Surface& window, const Surface& compose, int32_t type, int32_t position);

// Cross-fade at level a: every second byte of the area, from byte `phase` (0 or 1) of each run,
// work := M(compose, a) + M(screen, 255 - a). The whole screen is one run; any other area a
// run of 3 * cw bytes a row. The work surface's area is then what the window shows.
void CrossFadeStep(Surface& work, const Surface& compose, const Surface& screen,
                   const EffectArea& a, uint8_t level, int phase);

// The mask's first cell tiled over the whole of work from (0, 0), as a plain copy (an 8-bit
// mask through its palette). The mask's `transMode` becomes `copy`.
void TileMask(Surface& work, Surface& mask, int32_t screenWidth, int32_t screenHeight);

// Mask wipe at threshold t: where the work surface's blue byte is at most t, the compose pixel
// goes into the screen surface and that blue byte becomes 255.
void MaskWipeStep(Surface& screen, Surface& work, const Surface& compose, const EffectArea& a,
                  int32_t threshold);

// Mosaic with block size b: the screen in b x b blocks anchored at its bottom-left corner
// (partial blocks at the right and top edges), every pixel of a block of destination set to the
// colour of the block's bottom-left pixel in source.
void MosaicStep(Surface& destination, const Surface& source, int32_t block);
int32_t MosaicLargestBlock(int32_t screenWidth);

// Soft mask fade. PrepareSoftFade, once the mask is tiled into work, gives each pixel's green
// and red its blue byte (the mask value) and notes the lowest and highest mask value of every
// run of kSoftFadeChunk pixels. SoftMaskStep at progress p, over the area, with k the mask and
// d = p - k: d >= 255 takes the new pixel; 0 < d < 255 blends M(old, 255 - d) + M(new, d) per
// channel; otherwise the pixel stays. The screen must still hold the old picture wherever d
// has not passed 0 (as it does during the fade); runs that are all unstarted, or were all
// finished by the previous step, are skipped.
constexpr int32_t kSoftFadeChunk = 32;
struct SoftFadeMask {
  int32_t chunksPerRow = 0;
  std::vector<uint8_t> low;
  std::vector<uint8_t> high;
  int32_t previous = -kSoftFadeProgress;  // progress of the previous step
};
void PrepareSoftFade(Surface& work, const EffectArea& a, SoftFadeMask& mask);
void SoftMaskStep(Surface& screen, const Surface& old, const Surface& compose, const Surface& work,
                  SoftFadeMask& mask, const EffectArea& a, int32_t progress);

}  // namespace mavelt
