// Stand-in for the text engine's string-sprite renderer until it lands: an invisible picture of
// the right shape (one cell per colour, colour half black, mask half white). Delete this file
// when text/ defines RenderStringSprite.

#include <algorithm>

#include "core/engine.h"
#include "graphics/image_loader.h"

namespace mavelt {

namespace {
constexpr int32_t kPlaceholderFontSize = 24;
constexpr uint8_t kTransparentMask = 255;
}  // namespace

void RenderStringSprite(Engine&, Surface& surface, const StringSpriteTag& request) {
  const int32_t glyph = request.hasSize ? std::max(1, request.width) : kPlaceholderFontSize;
  const int32_t height = request.hasSize ? std::max(1, request.height) : kPlaceholderFontSize;
  const int32_t pitch = std::max(1, request.hasSize ? request.width + request.spacing : glyph);
  // Two Shift-JIS bytes make one full-width character.
  const int32_t characters =
      std::max<int32_t>(1, (static_cast<int32_t>(request.text.size()) + 1) / 2);
  const int32_t cellWidth = std::min(pitch * characters, kPlaceholderFontSize * 256);
  const int32_t cells = std::max<int32_t>(1, static_cast<int32_t>(request.colors.size()));
  surface.Create(2 * cellWidth * cells, height, 24);  // keeps the tag and attributes
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t c = 0; c < cells; ++c) {
      uint8_t* mask = surface.At((2 * c + 1) * cellWidth, y);
      std::fill(mask, mask + static_cast<size_t>(cellWidth) * 3, kTransparentMask);
    }
  }
}

}  // namespace mavelt
