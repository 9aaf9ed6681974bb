#pragma once

// Graphics state: the screen-sized surfaces and the layers composed into them.

#include "graphics/image_loader.h"
#include "graphics/surface.h"

namespace mavelt {

struct Engine;

struct Graphics {
  Surface screenSurface;
  ImageLoaderState imageLoader;
};

// Engine start: create the screen-sized surfaces for the current screen size.
void GraphicsEngineStart(Engine& engine);
// Game reset: clear the surfaces and layers.
void GraphicsGameReset(Engine& engine);
// Copy the screen surface to the window.
void PresentScreen(Engine& engine);

}  // namespace mavelt
