#pragma once

// String images: the pictures of `:s` image tags. Each holds one cell per colour, the text in
// that colour on the cell's left half and the text's mask (0 opaque, 255 transparent) on its
// right half, so that a sprite switches colours by switching cells.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Glyph styles (`mojitype` and the font type of a `:s` tag).
constexpr int32_t kGlyphAntiAliased = 0;
constexpr int32_t kGlyphPlain = 1;
constexpr int32_t kGlyphOutlined = 2;
constexpr int32_t kGlyphFontPlugin = 3;

// The font a line of text is drawn with.
struct TextLineFont {
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t pitchX = 0;
  int32_t pitchY = 0;
  bool bold = false;
  bool shadow = false;
  std::string face;  // Shift-JIS
  int32_t style = kGlyphAntiAliased;
};

// Draws text as one line from the picture's top-left corner. No colour means the mask: the
// picture is filled with white first and the text drawn in black.
void DrawTextLine(Engine& engine, Surface& picture, std::string_view text,
                  std::optional<uint32_t> color, const TextLineFont& font);

// The string image with an explicit cell size (width, height, pitch) in the given style.
void RenderStringImage(Engine& engine, Surface& surface, const std::vector<uint32_t>& colors,
                       std::string_view text, int32_t cellWidth, int32_t cellHeight, int32_t pitch,
                       int32_t fontType);
// The same in the font of `spfont`, or of the text window (always plain) without one.
void RenderStringImage(Engine& engine, Surface& surface, const std::vector<uint32_t>& colors,
                       std::string_view text, int32_t fontType);

}  // namespace mavelt
