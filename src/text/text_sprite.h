#pragma once

// Text sprites: a block of text laid out on the text window's grid (line breaks, kinsoku, ruby)
// inside a box, rendered once for the mask and once per colour.

#include <cstdint>
#include <string_view>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Fills the picture (the box) with one rendering of the text: with mask, white with the text's
// coverage taken out; otherwise the colour with the text drawn in it.
void RenderTextBlock(Engine& engine, Surface& picture, std::string_view text, uint32_t color,
                     bool mask);

}  // namespace mavelt
