#pragma once

// Drawing a surface's current cell scaled and rotated about a centre point (transformed
// sprites and the picture commands that draw like them).

#include <cstdint>

#include "graphics/surface.h"

namespace mavelt {

// Draws the current cell of source with its centre at (centreX, centreY), scaled by scaleX and
// scaleY percent and turned by angle degrees, nearest neighbour, onto a 24-bit destination.
// additive adds the picture instead of blending it. A scale of 0 draws nothing.
void BltTransformed(const Surface& source, Surface& destination, int32_t centreX, int32_t centreY,
                    int32_t scaleX, int32_t scaleY, int32_t angle, int32_t additive);

}  // namespace mavelt
