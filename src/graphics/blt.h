#pragma once

// Drawing one cell of a surface onto another with its transparency rule.

#include <cstddef>
#include <cstdint>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Draws the current cell of source onto destination with the cell's top-left at (x, y), only
// inside clip (inclusive; null for the destination's whole area). The clip is also cut to the
// screen size given and to the destination. A `cell` at or past `cellCount` is set to the last
// cell. Pictures other than 8 and 24 bits, 8-bit pictures with `transMode` alpha and
// destinations that are not 24-bit draw nothing.
void BltCell(Surface& source, Surface& destination, const Rect* clip, int32_t x, int32_t y,
             int32_t screenWidth, int32_t screenHeight);
// The same with the engine's screen size.
void BltCell(Engine& engine, Surface& source, Surface& destination, const Rect* clip, int32_t x,
             int32_t y);

// count pixels of a 24-bit row multiplied by a colour 0xRRGGBB channel by channel, M(p, c):
// the colour filter of the text window and the menus.
void MultiplyRun(uint8_t* pixels, size_t count, uint32_t rgb);
// The same over a rectangle (inclusive edges) of a 24-bit surface, cut to the surface.
void MultiplyRect(Surface& surface, const Rect& area, uint32_t rgb);

}  // namespace mavelt
