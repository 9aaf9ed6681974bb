#pragma once

// The refresh pipeline: commands grow the dirty rectangle; ComposeScreen redraws that area of
// the scene into the compose surface in the fixed layer order.

#include <cstdint>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Grows `dirtyRect` to contain the rectangle (inclusive), then clamps it to the screen.
void AddDirtyRect(Engine& engine, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The whole screen: (0, 0, screenWidth, screenHeight), as a change of every layer adds it.
void AddDirtyScreen(Engine& engine);
bool DirtyRectEmpty(const Rect& r);
// Sprite n's rectangle; a number outside 0..999 adds nothing.
void DirtySprite(Engine& engine, int32_t n);
// Transformed sprite n's bounding square; a number outside 0..255 adds nothing.
void DirtySprite2(Engine& engine, int32_t n);
// Standing picture i's rectangle (x, y, x + CellWidth + 1, y + height + 1).
void DirtyStandingPicture(Engine& engine, int32_t i);

// Redraws the area of rect (inclusive right and bottom; null for the whole screen) into the
// compose surface: background, sprites above `humanz`, standing pictures, the remaining sprites,
// transformed sprites, colour filters, bars, numbers and the text window, in the order that
// `windowBehind` selects.
void ComposeScreen(Engine& engine, const Rect* rect);

// The colour filters (nega before, monochrome, nega after) over an area (inclusive) of a
// 24-bit surface.
void ApplyColourFilters(Engine& engine, Surface& surface, const Rect& area, bool wholeScreen);

}  // namespace mavelt
