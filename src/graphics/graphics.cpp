#include "graphics/graphics.h"

#include <algorithm>

#include "core/engine.h"

namespace mavelt {

void GraphicsEngineStart(Engine& engine) {
  engine.graphics.screenSurface.Create(engine.window.screenWidth, engine.window.screenHeight);
}

void GraphicsGameReset(Engine& engine) {
  auto& pixels = engine.graphics.screenSurface.pixels;
  std::fill(pixels.begin(), pixels.end(), 0);
}

void PresentScreen(Engine& engine) {
  const Surface& s = engine.graphics.screenSurface;
  if (s.empty() || !engine.platform.display) return;
  engine.platform.display->Present(s.pixels.data(), s.width, s.height, s.stride);
}

}  // namespace mavelt
