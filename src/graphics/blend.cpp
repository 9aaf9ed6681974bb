#include "graphics/blend.h"

namespace mavelt {

namespace {

constexpr MulTable BuildMulTable() {
  MulTable t{};
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) t[a][b] = static_cast<uint8_t>(a * b / 255);
  }
  return t;
}

}  // namespace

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
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(Mul255(s[i], a) + Mul255(d[i], ia));
}

MAVELT_ROW_KERNEL void BlendRunSelect(const uint8_t* __restrict s, uint8_t* __restrict d,
                                      const uint8_t* __restrict sel, size_t n, uint16_t a) {
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) {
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
    d[i] = static_cast<uint8_t>(Mul255(s[i], static_cast<uint16_t>(kOpaque - m[i])) +
                                Mul255(d[i], m[i]));
  }
}

MAVELT_ROW_KERNEL void MaskRunAlpha(const uint8_t* __restrict s, uint8_t* __restrict d,
                                    const uint8_t* __restrict m, size_t n, uint16_t a) {
  for (size_t i = 0; i < n; ++i) {
    uint16_t w = Mul255(static_cast<uint16_t>(kOpaque - m[i]), a);
    d[i] = static_cast<uint8_t>(Mul255(s[i], w) + Mul255(d[i], static_cast<uint16_t>(kOpaque - w)));
  }
}

MAVELT_ROW_KERNEL void CrossFadeRun(const uint8_t* __restrict newer,
                                    const uint8_t* __restrict older, uint8_t* __restrict out,
                                    size_t n, uint16_t a) {
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<uint8_t>(Mul255(newer[i], a) + Mul255(older[i], ia));
  }
}

void CrossFadeAlternateBytes(const uint8_t* __restrict newer, const uint8_t* __restrict older,
                             uint8_t* __restrict out, size_t n, uint16_t a, size_t first) {
  const uint16_t ia = static_cast<uint16_t>(kOpaque - a);
  for (size_t i = first; i < n; i += 2) {
    out[i] = static_cast<uint8_t>(Mul255(newer[i], a) + Mul255(older[i], ia));
  }
}

MAVELT_ROW_KERNEL void FadeRunPixelWeights(const uint8_t* __restrict newer,
                                           const uint8_t* __restrict older, uint8_t* __restrict out,
                                           const uint8_t* __restrict w, size_t pixels) {
  for (size_t p = 0; p < pixels; ++p) {
    const uint16_t weight = w[p];
    const uint16_t rest = static_cast<uint16_t>(kOpaque - weight);
    for (size_t c = 0; c < kBytesPerPixel; ++c) {
      const size_t i = p * kBytesPerPixel + c;
      out[i] = static_cast<uint8_t>(Mul255(newer[i], weight) + Mul255(older[i], rest));
    }
  }
}

}  // namespace mavelt
