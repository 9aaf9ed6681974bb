// Composing the whole 800 x 600 screen (background, ten alpha sprites, the text-window layer)
// against memcpy of the same bytes, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/graphics.h"
#include "platform/posix/posix_files.h"
#include "platform/headless/headless_platform.h"

namespace mavelt {
namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;
constexpr int kSpriteCountInScene = 10;
// The text window: a band near the bottom of the screen, multiplied by its colour.
constexpr Rect kWindow{20, 400, 779, 579};
constexpr uint32_t kWindowColour = 0x999999;

void FillPattern(Surface& s, uint32_t seed) {
  for (size_t i = 0; i < s.pixels.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    s.pixels[i] = static_cast<uint8_t>(seed >> 16);
  }
}

// Stands in for the text window's layer: the window rectangle multiplied by a grey.
void DrawWindowLayer(Engine& e, const Rect& area) {
  const Rect cut{std::max(area.left, kWindow.left), std::max(area.top, kWindow.top),
                 std::min(area.right, kWindow.right), std::min(area.bottom, kWindow.bottom)};
  MultiplyRect(e.graphics.composeSurface, cut, kWindowColour);
}

struct Scene {
  PosixFiles files{"/nonexistent-game-folder"};
  HeadlessPlatform host{files, {}};
  Engine engine{host.platform()};

  // spriteSize 0: no sprites; withWindow false: no text-window layer.
  Scene(int32_t spriteSize, bool withWindow) {
    engine.window.screenWidth = kScreenW;
    engine.window.screenHeight = kScreenH;
    GraphicsEngineStart(engine);
    FillPattern(engine.graphics.backgroundSurface, 1);
    for (int i = 0; spriteSize > 0 && i < kSpriteCountInScene; ++i) {
      Sprite& sp = engine.graphics.layers.sprites[static_cast<size_t>(10 + i)];
      sp.tag = "sprite";
      sp.visible = 1;
      sp.x = 30 + i * 70;
      sp.y = 20 + (i % 3) * 150;
      sp.surface.Create(2 * spriteSize, spriteSize, 24);
      FillPattern(sp.surface, 100 + i);
      // Masks are grey pictures: blue, green and red equal.
      for (int32_t y = 0; y < spriteSize; ++y) {
        for (int32_t x = spriteSize; x < 2 * spriteSize; ++x) {
          uint8_t* p = sp.surface.At(x, y);
          p[1] = p[2] = p[0];
        }
      }
      sp.surface.transMode = kTransAlpha;
    }
    if (withWindow) engine.graphics.hooks.drawTextWindow = DrawWindowLayer;
  }
};

void BM_ComposeScreen(benchmark::State& state) {
  auto scene = std::make_unique<Scene>(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    ComposeScreen(scene->engine, nullptr);
    benchmark::DoNotOptimize(scene->engine.graphics.composeSurface.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>(scene->engine.graphics.composeSurface.pixels.size()));
}
// Arguments: sprite size (each of the ten is that many pixels square), text window on or off.
BENCHMARK(BM_ComposeScreen)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({64, 1})
    ->Args({128, 1})
    ->Args({200, 1})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);

// The reference: copying the screen's bytes once.
void BM_MemcpyScreen(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(Surface::StrideFor(kScreenW, 24)) * kScreenH;
  std::vector<uint8_t> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mavelt
