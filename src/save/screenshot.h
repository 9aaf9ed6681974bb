#pragma once

// The screenshot picture of `getscreenshot`: the whole screen shrunk (or grown) into a picture
// of the script's size, written as a BMP file by `savescreenshot`.

#include <cstdint>
#include <string_view>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Sizes a screenshot may have: those of a BMP picture the engine can read back.
constexpr int32_t kMaxScreenshotSide = 32767;

// source stretched onto the whole of destination (both 24-bit), each destination pixel the mean
// of the source pixels it covers, as a halftone stretch makes it.
void StretchHalftone(Surface& destination, const Surface& source);

// `getscreenshot` w, h: the screenshot made from the screen surface.
void TakeScreenshot(Engine& engine, int32_t width, int32_t height);
// `savescreenshot` / `savescreenshot2`: the screenshot written as a BMP file of the game folder
// (a name that leaves it is refused); keep false frees it afterwards. Nothing without one.
void WriteScreenshot(Engine& engine, std::string_view name, bool keep);
// `deletescreenshot`
void FreeScreenshot(Engine& engine);

}  // namespace mavelt
