#pragma once

// Numeric expressions: the number reader (declared in core/reader.h as ReadNumber) and the
// arithmetic it shares with the value commands.

#include <cstdint>

#include "base/chars.h"

namespace mavelt {

struct Engine;

// Division and remainder by zero, and the most negative number divided by -1, are error boxes.
// The wrapping sum, difference and product are in base/chars.h.
int32_t CheckedDiv(Engine& engine, int32_t a, int32_t b);
int32_t CheckedMod(Engine& engine, int32_t a, int32_t b);

}  // namespace mavelt
