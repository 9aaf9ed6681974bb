#pragma once

// Numeric expressions: the number reader (declared in core/reader.h as ReadNumber) and the
// arithmetic it shares with the value commands.

#include <cstdint>

namespace mavelt {

struct Engine;

// Signed 32-bit arithmetic that wraps around. Division and remainder by zero, and the most
// negative number divided by -1, are error boxes.
int32_t WrappingAdd(int32_t a, int32_t b);
int32_t WrappingSub(int32_t a, int32_t b);
int32_t WrappingMul(int32_t a, int32_t b);
int32_t CheckedDiv(Engine& engine, int32_t a, int32_t b);
int32_t CheckedMod(Engine& engine, int32_t a, int32_t b);

}  // namespace mavelt
