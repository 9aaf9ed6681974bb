#pragma once

// Blending arithmetic: the multiplication table M(a, b) = floor(a * b / 255) and an exact
// branch-free form of it that the compiler vectorises in 16-bit lanes.

#include <array>
#include <cstdint>

namespace mavelt {

using MulTable = std::array<std::array<uint8_t, 256>, 256>;

// `mulTable`[a][b] = floor(a * b / 255); built at compile time, shared by every engine.
extern const MulTable mulTable;

// floor(a * b / 255) for a, b in 0..255 without a division: with t = a * b (at most 65025),
// (t + 1 + (t >> 8)) >> 8 stays below 65536 and equals the table for every pair.
constexpr uint32_t Mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b;
  return (t + 1 + (t >> 8)) >> 8;
}

// min(255, v) without a branch, for v in 0..510.
constexpr uint32_t Saturate255(uint32_t v) {
  return v > 255 ? 255 : v;
}

}  // namespace mavelt
