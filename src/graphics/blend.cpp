/*
 * Blends runs of bytes by giving two inputs complementary weights that add up to 255 and summing
 * the two Mul255 products. Both products are floored, so the sum stays within 255 and needs no
 * saturation. The kernels keep no state and do not read mulTable, which is built separately with
 * the same rounding. Their pointers are __restrict, so source and destination buffers must not
 * overlap. CrossFadeAlternateBytes picks an even or an odd pair kernel and finishes an unpaired
 * last byte itself.
 */
#include "graphics/blend.h"

#include <bit>
#include <cstring>

namespace mavelt {

namespace {

constexpr MulTable BuildMulTable() {
  MulTable t{};
  for (uint32_t a = 0; a < 256; ++a) {
    // The largest entry is 255 * 255 / 255 = 255, so the cast loses nothing, and the integer
    // division floors just as Mul255 does.
    for (uint32_t b = 0; b < 256; ++b) t[a][b] = static_cast<uint8_t>(a * b / 255);
  }
  return t;
}

}  // namespace

// constinit makes the build fail if the table would need run-time initialisation, so static
// initialisers elsewhere can already read it.
constinit const MulTable mulTable = BuildMulTable();

// On x86-64 the row kernels are also built for AVX2 and the loader picks the widest the
// processor has; the arithmetic is the same integer arithmetic either way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define MAVELT_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define MAVELT_ROW_KERNEL
#endif

namespace {

constexpr uint16_t kOpaque = 255;
constexpr size_t kBytesPerPixel = 3;

}  // namespace

MAVELT_ROW_KERNEL void BlendRun(const uint8_t* __restrict s, uint8_t* __restrict d, size_t n,
                                uint16_t a) {
  // a must be in 0..255, or ia wraps to a huge weight. At 255 the run becomes s exactly, at 0 it
  // keeps d. Flooring can lose one level even between equal inputs: s = d = 100 with a = 128 gives
  // 50 + 49 = 99.
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(Mul255(s[i], a) + Mul255(d[i], ia));
}

MAVELT_ROW_KERNEL void BlendRunSelect(const uint8_t* __restrict s, uint8_t* __restrict d,
                                      const uint8_t* __restrict sel, size_t n, uint16_t a) {
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) {
    // The blend is computed for every byte and then merged by bit mask, which avoids a branch in
    // the loop. sel must therefore be 0 or 0xFF; a value between would mix bits of the old and the
    // new byte.
    uint8_t v = static_cast<uint8_t>(Mul255(s[i], a) + Mul255(d[i], ia));
    d[i] = static_cast<uint8_t>((v & sel[i]) | (d[i] & ~sel[i]));
  }
}

MAVELT_ROW_KERNEL void BlendRunWeights(const uint8_t* __restrict s, uint8_t* __restrict d,
                                       const uint8_t* __restrict w, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    d[i] = static_cast<uint8_t>(Mul255(s[i], w[i]) +
                                Mul255(d[i], static_cast<uint16_t>(kOpaque - w[i])));
  }
}

MAVELT_ROW_KERNEL void MaskRunOpaque(const uint8_t* __restrict s, uint8_t* __restrict d,
                                     const uint8_t* __restrict m, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The mask is inverted: m = 0 puts s down unchanged and m = 255 leaves d as it was.
    d[i] = static_cast<uint8_t>(Mul255(s[i], static_cast<uint16_t>(kOpaque - m[i])) +
                                Mul255(d[i], m[i]));
  }
}

MAVELT_ROW_KERNEL void MaskRunAlpha(const uint8_t* __restrict s, uint8_t* __restrict d,
                                    const uint8_t* __restrict m, size_t n, uint16_t a) {
  for (size_t i = 0; i < n; ++i) {
    // The opacity scales the inverted mask before the blend. With m = 55 and a = 128, w =
    // floor(200 * 128 / 255) = 100 and d keeps a weight of 155.
    uint16_t w = Mul255(static_cast<uint16_t>(kOpaque - m[i]), a);
    d[i] = static_cast<uint8_t>(Mul255(s[i], w) + Mul255(d[i], static_cast<uint16_t>(kOpaque - w)));
  }
}

// Neither input is written, so a fade that calls this again with another level starts from the
// same two rows and rounding losses do not add up.
MAVELT_ROW_KERNEL void CrossFadeRun(const uint8_t* __restrict newer,
                                    const uint8_t* __restrict older, uint8_t* __restrict out,
                                    size_t n, uint16_t a) {
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<uint8_t>(Mul255(newer[i], a) + Mul255(older[i], ia));
  }
}

namespace {

// Every second byte, taken in pairs as 16-bit words: the chosen byte of each pair sits in a
// 16-bit lane of its own, so the arithmetic runs at full vector width on half the bytes. High
// picks the pair's second byte. (Clang multiversions no function templates: the two
// instances below carry the clones.)
template <bool High>
inline void CrossFadePairs(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                           uint8_t* __restrict out, size_t pairs, uint16_t a) {
  static_assert(std::endian::native == std::endian::little, "pairs are read little-endian");
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < pairs; ++i) {
    uint16_t nw, ow, dw;
    // memcpy reads the pair at any alignment and without breaking aliasing rules.
    std::memcpy(&nw, newer + 2 * i, 2);
    std::memcpy(&ow, older + 2 * i, 2);
    // The output pair is loaded as well, because its other byte has to be written back unchanged.
    std::memcpy(&dw, out + 2 * i, 2);
    const uint16_t nv = High ? static_cast<uint16_t>(nw >> 8) : static_cast<uint16_t>(nw & 0xFF);
    const uint16_t ov = High ? static_cast<uint16_t>(ow >> 8) : static_cast<uint16_t>(ow & 0xFF);
    // v is at most 255, so it fits one half of the word and cannot spill into the neighbouring
    // byte.
    const uint16_t v = static_cast<uint16_t>(Mul255(nv, a) + Mul255(ov, ia));
    dw = High ? static_cast<uint16_t>((dw & 0x00FF) | static_cast<uint16_t>(v << 8))
              : static_cast<uint16_t>((dw & 0xFF00) | v);
    std::memcpy(out + 2 * i, &dw, 2);
  }
}

MAVELT_ROW_KERNEL void CrossFadeEvenBytes(const uint8_t* __restrict newer,
                                          const uint8_t* __restrict older, uint8_t* __restrict out,
                                          size_t pairs, uint16_t a) {
  CrossFadePairs<false>(newer, older, out, pairs, a);
}

MAVELT_ROW_KERNEL void CrossFadeOddBytes(const uint8_t* __restrict newer,
                                         const uint8_t* __restrict older, uint8_t* __restrict out,
                                         size_t pairs, uint16_t a) {
  CrossFadePairs<true>(newer, older, out, pairs, a);
}

}  // namespace

void CrossFadeAlternateBytes(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                             uint8_t* __restrict out, size_t n, uint16_t a, size_t first) {
  // An odd n needs no tail here: with n = 5 the odd bytes are 1 and 3, both inside the two whole
  // pairs.
  if (first % 2 == 1) {
    CrossFadeOddBytes(newer, older, out, n / 2, a);
    return;
  }
  CrossFadeEvenBytes(newer, older, out, n / 2, a);
  // With n = 5 the two pairs cover bytes 0 and 2; byte 4 has no partner and is blended alone, as a
  // pair access would run past the end.
  if (n % 2 == 1) {
    const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
    out[n - 1] = static_cast<uint8_t>(Mul255(newer[n - 1], a) + Mul255(older[n - 1], ia));
  }
}

MAVELT_ROW_KERNEL void FadeRunPixelWeights(const uint8_t* __restrict newer,
                                           const uint8_t* __restrict older, uint8_t* __restrict out,
                                           const uint8_t* __restrict w, size_t pixels) {
  for (size_t p = 0; p < pixels; ++p) {
    const uint16_t weight = w[p];
    const uint16_t rest = static_cast<uint16_t>(kOpaque - weight);
    for (size_t c = 0; c < kBytesPerPixel; ++c) {
      // w advances one byte a pixel while the colour rows advance three, so those rows must hold 3
      // * pixels bytes.
      const size_t i = p * kBytesPerPixel + c;
      out[i] = static_cast<uint8_t>(Mul255(newer[i], weight) + Mul255(older[i], rest));
    }
  }
}

}  // namespace mavelt
