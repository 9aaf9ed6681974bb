#pragma once

// Blending arithmetic: the multiplication table M(a, b) = floor(a * b / 255) and an exact
// branch-free form of it that the compiler vectorises.

#include <array>
#include <cstddef>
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

// Row kernels: byte runs blended with the exact arithmetic above, vectorised (and on x86-64
// built for AVX2 too, picked at load). Every blend of composition and effects goes through
// them, so each form gives the same bytes as the table. Runs may be of any length; the colour
// bytes of a 24-bit row are a run of 3 x width bytes.

// d := M(s, a) + M(d, 255 - a)
void BlendRun(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n, uint16_t a);
// Where sel is 0xFF: d := M(s, a) + M(d, 255 - a); where it is 0, d stays.
void BlendRunSelect(const uint8_t* __restrict s, uint8_t* __restrict d,
                    const uint8_t* __restrict sel, size_t n, uint16_t a);
// d := M(s, w) + M(d, 255 - w) with a weight per byte.
void BlendRunWeights(const uint8_t* __restrict s, uint8_t* __restrict d,
                     const uint8_t* __restrict w, size_t n);
// d := M(s, 255 - m) + M(d, m) with the mask byte m beside each colour byte: the blend of an
// alpha picture whose mask is grey, without spreading the mask first.
void MaskRunOpaque(const uint8_t* __restrict s, uint8_t* __restrict d, const uint8_t* __restrict m,
                   size_t n);
// The same with the picture's alpha: a' = M(255 - m, a), d := M(s, a') + M(d, 255 - a').
void MaskRunAlpha(const uint8_t* __restrict s, uint8_t* __restrict d, const uint8_t* __restrict m,
                  size_t n, uint16_t a);

// The cross-fade of two rows at level a: out := M(newer, a) + M(older, 255 - a).
void CrossFadeRun(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                  uint8_t* __restrict out, size_t n, uint16_t a);
// The same on every second byte only, from byte `first` (0 or 1); the other bytes of out stay.
void CrossFadeAlternateBytes(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                             uint8_t* __restrict out, size_t n, uint16_t a, size_t first);
// A mask-weighted fade of 24-bit pixels, one weight per pixel (w[i] for the three bytes of
// pixel i): out := M(newer, w) + M(older, 255 - w).
void FadeRunPixelWeights(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                         uint8_t* __restrict out, const uint8_t* __restrict w, size_t pixels);

}  // namespace mavelt
