#pragma once

// Small pictures and a headless engine with screen-sized surfaces, for the graphics tests.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/surface.h"
#include "platform/posix/posix_files.h"
#include "platform/headless/headless_platform.h"

namespace mavelt::test {

using Bgr = std::array<uint8_t, 3>;

inline Bgr PixelAt(const Surface& s, int32_t x, int32_t y) {
  const uint8_t* p = s.At(x, y);
  return {p[0], p[1], p[2]};
}
inline void SetPixel(Surface& s, int32_t x, int32_t y, Bgr c) {
  uint8_t* p = s.At(x, y);
  p[0] = c[0];
  p[1] = c[1];
  p[2] = c[2];
}
inline Surface Solid(int32_t w, int32_t h, Bgr c) {
  Surface s;
  s.Create(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) SetPixel(s, x, y, c);
  return s;
}
// An 8-bit picture from rows of indices (top row first) and a palette.
inline Surface Indexed(int32_t w, int32_t h, std::initializer_list<uint8_t> indices,
                       std::initializer_list<Bgr> palette) {
  Surface s;
  s.Create(w, h, 8);
  auto it = indices.begin();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *s.At(x, y) = *it++;
  int i = 0;
  for (const Bgr& c : palette) {
    s.palette[4 * i] = c[0];
    s.palette[4 * i + 1] = c[1];
    s.palette[4 * i + 2] = c[2];
    ++i;
  }
  return s;
}

// An engine with the graphics surfaces of a small screen; nothing runs.
class GraphicsEngine {
 public:
  GraphicsEngine(int32_t w, int32_t h)
      : files_("/nonexistent-game-folder"),
        host_(files_, {}),
        engine_(host_.platform()) {
    engine_.window.screenWidth = w;
    engine_.window.screenHeight = h;
    GraphicsEngineStart(engine_);
  }
  Engine& engine() { return engine_; }
  Graphics& g() { return engine_.graphics; }
  LayerState& layers() { return engine_.graphics.layers; }
  HeadlessPlatform& host() { return host_; }

 private:
  PosixFiles files_;
  HeadlessPlatform host_;
  Engine engine_;
};

}  // namespace mavelt::test
