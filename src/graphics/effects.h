#pragma once

// Showing a composed change: the effect runner and the effect argument of graphics commands.

#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

constexpr size_t kMaxEffectMask = 2047;  // bytes of a mask given in an effect argument

// Brings the compose surface onto the window inside rect (inclusive; null for the whole
// screen). Type 0 does nothing and keeps `dirtyRect`; type 1 copies the rectangle into the
// screen surface and repaints at once; every type but 0 empties `dirtyRect`. An undefined
// effect (-1) is an error box.
void RunEffect(Engine& engine, int32_t type, int32_t duration, const std::string& mask,
               const Rect* rect);

// Reads a graphics command's effect argument at the script position (an effect number, or a
// type, `,` duration and optionally `,` mask) and composes and shows the dirty rectangle.
void ReadEffectAndRun(Engine& engine);

}  // namespace mavelt
