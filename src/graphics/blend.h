#pragma once

// Blending arithmetic: the multiplication table M(a, b) = floor(a * b / 255) and an exact
// branch-free form of it that the compiler vectorises.

#include <array>
#include <cstdint>

namespace mavelt {

using MulTable = std::array<std::array<uint8_t, 256>, 256>;

// `mulTable`[a][b] = floor(a * b / 255); built at compile time, shared by every engine.
extern const MulTable mulTable;

// floor(a * b / 255) for a, b in 0..255 without a division: with t = a * b (at most 65025),
// floor(t / 255) = (t * 0x8081) >> 23, taken as the high half of a 16 x 16-bit product and a
// shift by 7 so that vector units do it in 16-bit lanes (pmulhuw, psrlw). It equals the table
// for every pair; every per-pixel blend of the engine goes through it.
constexpr uint32_t kDiv255Multiplier = 0x8081;
constexpr int kHighHalfShift = 16;
constexpr int kDiv255Shift = 7;
constexpr uint8_t Mul255(uint16_t a, uint16_t b) {
  uint16_t t = static_cast<uint16_t>(a * b);
  uint16_t high =
      static_cast<uint16_t>((static_cast<uint32_t>(t) * kDiv255Multiplier) >> kHighHalfShift);
  return static_cast<uint8_t>(high >> kDiv255Shift);
}

// min(255, v) without a branch, for v in 0..510.
constexpr uint32_t Saturate255(uint32_t v) {
  return v > 255 ? 255 : v;
}

}  // namespace mavelt
