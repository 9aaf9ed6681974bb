// One step of the cross-fade and of the soft mask fade on the whole 800 x 600 screen, against
// memcpy of the same bytes in the same run. A step is what the engine draws between two pumps:
// the blend (a whole-screen fade hands the blended surface to the display as it is). The
// /1 variants add a copy of the result into the window's picture, as a fade over a smaller
// rectangle does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/effect_steps.h"
#include "graphics/surface.h"

namespace mavelt {
namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;

Surface Pattern(uint32_t seed) {
  Surface s;
  s.Create(kScreenW, kScreenH, 24);
  for (uint8_t& b : s.pixels) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return s;
}

struct Screens {
  Surface screen = Pattern(1);
  Surface compose = Pattern(2);
  Surface work = Pattern(3);
  Surface window = Pattern(4);
  EffectArea area = MakeEffectArea(Rect{0, 0, kScreenW - 1, kScreenH - 1}, kScreenW, kScreenH);
};

void BM_CrossFadeStep(benchmark::State& state) {
  Screens s;
  int phase = 0;
  uint8_t level = 1;
  for (auto _ : state) {
    CrossFadeStep(s.work, s.compose, s.screen, s.area, level, phase);
    if (state.range(0)) CopySameArea(s.window, s.work, 0, 0, kScreenW, kScreenH);
    phase ^= 1;
    level = static_cast<uint8_t>(level % 254 + 1);
    benchmark::DoNotOptimize(s.window.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.screen.pixels.size()));
}
BENCHMARK(BM_CrossFadeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SoftMaskFadeStep(benchmark::State& state) {
  Screens s;
  const Surface old = s.screen;
  // The work surface holds the tiled mask: a grey gradient across the screen.
  for (int32_t y = 0; y < kScreenH; ++y) {
    for (int32_t x = 0; x < kScreenW; ++x) {
      uint8_t* p = s.work.At(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 255 / (kScreenW - 1));
    }
  }
  SoftFadeMask prepared;
  PrepareSoftFade(s.work, s.area, prepared);
  int32_t progress = 1;
  for (auto _ : state) {
    SoftMaskStep(s.screen, old, s.compose, s.work, prepared, s.area, progress);
    if (state.range(0)) CopySameArea(s.window, s.screen, 0, 0, kScreenW, kScreenH);
    progress = progress % 511 + 1;
    benchmark::DoNotOptimize(s.window.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.screen.pixels.size()));
}
BENCHMARK(BM_SoftMaskFadeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The reference is BM_MemcpyScreen (compose_bench.cpp), measured in the same run.

}  // namespace
}  // namespace mavelt
