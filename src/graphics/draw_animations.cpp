// The animations drawn straight onto the window without the effect runner: the screen shakes,
// the zoom to white of `flushout` and the distortion of `panoramatest`. They take no window
// messages while they run and cannot be cut short; each frame measures its own drawing time
// and sleeps only for the rest of its frame.

#include <algorithm>

#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/draw_commands.h"
#include "graphics/draw_pixels.h"

namespace mavelt {

namespace {

constexpr int32_t kQuakeStepMs = 100;
constexpr int32_t kQuakeOffsets = 7;  // offsets -3a .. 3a
constexpr int32_t kQuakeCentre = 3;
constexpr int32_t kQuakeXUnit = 4;
constexpr int32_t kQuakeYUnit = 3;
constexpr int32_t kFlushFrames = 27;
constexpr uint32_t kWhite = 0xFFFFFF;

int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

// Sleeps what is left of a frame of `frame` ms that began at start.
void SleepRest(Engine& engine, uint32_t start, int64_t frame) {
  const int64_t elapsed = static_cast<int32_t>(engine.platform.clock->NowMs() - start);
  if (elapsed < frame) {
    engine.platform.clock->SleepMs(static_cast<int>(std::min<int64_t>(frame - elapsed, INT32_MAX)));
  }
}

void ShowShifted(Engine& engine, int32_t dx, int32_t dy) {
  Graphics& g = engine.graphics;
  DrawShifted(g.windowSurface, g.screenSurface, dx, dy);
  PresentWindow(engine);
}

// `quake` amplitude, time: a random offset every 100 ms.
void CmdQuake(Engine& engine) {
  const int32_t a = ReadNumber(engine);
  const int32_t t = CommaNumber(engine);
  const int32_t steps = t / kQuakeStepMs;
  for (int32_t i = 0; i < steps; ++i) {
    const uint32_t start = engine.platform.clock->NowMs();
    const int32_t r1 = static_cast<int32_t>(NextRandom(engine));
    const int32_t r2 = static_cast<int32_t>(NextRandom(engine));
    const int64_t dx = int64_t{r1 % kQuakeOffsets - kQuakeCentre} * a;
    const int64_t dy = int64_t{r2 % kQuakeOffsets - kQuakeCentre} * a;
    ShowShifted(engine, static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX)));
    SleepRest(engine, start, kQuakeStepMs);
  }
  ShowShifted(engine, 0, 0);
}

// `quakex` / `quakey` amplitude, time: swings that shrink by one step a cycle.
void Swing(Engine& engine, bool across) {
  const int32_t a = ReadNumber(engine);
  const int32_t t = CommaNumber(engine);
  if (a >= 1) {
    const int64_t frame = t / (int64_t{kShakeFramesPerCycle} * a);
    const int64_t frames = int64_t{kShakeFramesPerCycle} * a;
    for (int64_t f = 0; f < frames; ++f) {
      const uint32_t start = engine.platform.clock->NowMs();
      const int32_t offset =
          ShakeOffset(a, static_cast<int32_t>(f), across ? kQuakeXUnit : kQuakeYUnit);
      ShowShifted(engine, across ? offset : 0, across ? 0 : offset);
      SleepRest(engine, start, frame);
    }
  }
  ShowShifted(engine, 0, 0);
}

void CmdQuakeX(Engine& engine) {
  Swing(engine, true);
}

void CmdQuakeY(Engine& engine) {
  Swing(engine, false);
}

// `flushout` time (also `yugami`): 28 frames zooming into the middle and fading to white;
// afterwards the screen, compose and background surfaces are white.
void CmdFlushout(Engine& engine) {
  const int32_t t = ReadNumber(engine);
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  const int64_t frame = t / kFlushFrames;
  for (int32_t k = kFlushFirst; k <= kFlushLast; ++k) {
    const uint32_t start = engine.platform.clock->NowMs();
    FlushFrame(g.workSurface, g.composeSurface, g.screenSurface, k, W, H);
    g.windowSurface.BltInto(0, 0, W, H, g.composeSurface, 0, 0);
    PresentWindow(engine);
    SleepRest(engine, start, frame);
  }
  g.screenSurface.FillColor(0, 0, W, H, kWhite);
  g.composeSurface.FillColor(0, 0, W, H, kWhite);
  g.windowSurface.BltInto(0, 0, W, H, g.composeSurface, 0, 0);
  PresentWindow(engine);
  g.backgroundSurface.FillColor(0, 0, W, H, kWhite);
}

// `panoramatest`: the composed scene with its edges stretched, on the window only.
void CmdPanoramaTest(Engine& engine) {
  Graphics& g = engine.graphics;
  ComposeScreen(engine, nullptr);
  PanoramaDistort(g.composeSurface);
  g.windowSurface.BltInto(0, 0, engine.window.screenWidth, engine.window.screenHeight,
                          g.composeSurface, 0, 0);
  PresentWindow(engine);
}

constexpr CommandEntry kCommands[] = {
    {"flushout", CmdFlushout}, {"panoramatest", CmdPanoramaTest},
    {"quake", CmdQuake},       {"quakex", CmdQuakeX},
    {"quakey", CmdQuakeY},     {"yugami", CmdFlushout},
};

}  // namespace

std::span<const CommandEntry> DrawAnimationCommands() {
  return kCommands;
}

}  // namespace mavelt
