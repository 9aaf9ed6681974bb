#pragma once

// Graphics state: the screen-sized surfaces, the layers composed into them, the dirty
// rectangle and the effect table; the engine-start and game-reset steps of the graphics parts.

#include <array>
#include <cstdint>
#include <string>

#include "graphics/buttons.h"
#include "graphics/image_loader.h"
#include "graphics/layers.h"
#include "graphics/surface.h"

namespace mavelt {

struct Engine;

constexpr int32_t kEffectCount = 256;
constexpr int32_t kEffectUndefined = -1;
constexpr int32_t kEffectNone = 0;
constexpr int32_t kEffectInstant = 1;

// One entry of the effect table (`effect` fills numbers 2..255).
struct EffectDefinition {
  int32_t type = kEffectUndefined;
  int32_t duration = 0;
  std::string mask;
};

// Layers drawn by other parts of the engine at their fixed places in ComposeScreen. Each is
// called with the area being composed (inclusive) and draws into the compose surface; a hook
// left null draws nothing.
struct ComposeHooks {
  // The text-window layer; it draws nothing while the text window is not shown.
  void (*drawTextWindow)(Engine& engine, const Rect& area) = nullptr;
  void (*drawBars)(Engine& engine, const Rect& area) = nullptr;
  void (*drawNumbers)(Engine& engine, const Rect& area) = nullptr;
  // A visible sprite whose tag is `*` and a slot number: that layer plug-in's Draw.
  void (*drawLayerPlugin)(Engine& engine, int32_t slot, const Rect& area) = nullptr;
  // The text-window erase step before a picture change: removes the window when it is shown and
  // erasing is on (not for standing-picture commands when `erasetextwindow` was given 2).
  void (*eraseTextWindow)(Engine& engine, bool standingPictureCommand) = nullptr;
};

constexpr int32_t kDefaultEffectBlank = 30;
constexpr int32_t kBarCount = 100;
constexpr int32_t kNumberCount = 100;
constexpr int32_t kNoEntry = -1;  // x of an unused bar or number

// The settings of the effect runner.
struct EffectSettings {
  int32_t effectSpeed = 0;  // 1: durations halved; 2: every effect shown as type 1
  int32_t effectCut = 0;    // while skipping, effects are shown as type 1
  int32_t effectBlank = kDefaultEffectBlank;  // ms slept after every effect but type 1
};

// `bar`: a solid bar value * width / maximum long at (x, y).
struct BarEntry {
  int32_t x = kNoEntry;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t value = 0;
  int32_t maximum = 0;
  uint32_t colour = 0;  // 0xRRGGBB
};

// `prnum`: a number in three character cells at (x, y).
struct NumberEntry {
  int32_t x = kNoEntry;
  int32_t y = 0;
  int32_t charWidth = 0;
  int32_t charHeight = 0;
  int32_t value = 0;
  uint32_t colour = 0;
};

class Serializer;
// Saved with a game: value, x, y, width, height, maximum, colour.
void Sync(Serializer& s, BarEntry& bar);
// Saved with a game: value, x, y, character width and height, colour.
void Sync(Serializer& s, NumberEntry& number);

// A picture shown over the window's picture (a playing movie), as a child window would lie over
// it: top row first, 24-bit rows `stride` bytes apart, at left, top in the window. Whoever sets
// it keeps the pixels alive until it clears it.
struct WindowOverlay {
  const uint8_t* pixels = nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  size_t stride = 0;
};

struct Graphics {
  Graphics();

  Surface screenSurface;   // what the window shows
  Surface composeSurface;  // ComposeScreen draws here; effects read it
  Surface backgroundSurface;
  Surface workSurface;  // scratch
  // The window's own picture: repaints copy the screen surface into it, effect steps draw on
  // it, and the platform shows it.
  Surface windowSurface;
  // Shown over the window's picture while set; presenting then goes through overlaidSurface.
  WindowOverlay overlay;
  Surface overlaidSurface;
  // The button picture that `btndef` loads; `blt` copies from it.
  Surface buttonSurface;
  ButtonState buttons;
  LayerState layers;
  Rect dirtyRect;  // inclusive; all four 0 means empty
  std::array<EffectDefinition, kEffectCount> effects;
  EffectSettings effectSettings;
  std::array<BarEntry, kBarCount> barTable;
  std::array<NumberEntry, kNumberCount> numberTable;
  uint32_t timerBase = 0;  // `resettimer`
  ComposeHooks hooks;
  ImageLoaderState imageLoader;
};

// Engine start: the screen-sized surfaces for the current screen size, the standing-picture
// centres and `underline`.
void GraphicsEngineStart(Engine& engine);
// Game reset: surfaces black, layers emptied, the layer switches a game starts with.
void GraphicsGameReset(Engine& engine);
// Copy the screen surface to the window.
void PresentScreen(Engine& engine);
// Copy the rectangle (inclusive, cut to the screen) of the screen surface to the window.
void PresentScreenRect(Engine& engine, const Rect& r);
// Show the window's picture as it is.
void PresentWindow(Engine& engine);

}  // namespace mavelt
