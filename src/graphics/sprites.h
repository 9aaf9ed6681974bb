#pragma once

// Changing the sprites and transformed sprites of the layer state: loading, clearing, moving,
// showing and hiding them, each with the refresh rule (the old rectangle dirtied before the
// change, the new one after it). Used by the sprite commands and by the parts that drive
// sprites themselves (buttons, save games).

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/layers.h"

namespace mavelt {

struct Engine;

// The text-window erase step that most picture commands begin with.
enum class EraseFor { Picture, StandingPicture };
void TextWindowEraseStep(Engine& engine, EraseFor kind);

// Sprite n, or the error box when n lies outside 0..999 (0..255 for a transformed sprite).
Sprite& CheckedSprite(Engine& engine, int32_t n);
Sprite2& CheckedSprite2(Engine& engine, int32_t n);

// A tag cut to what a sprite or standing-picture record holds, never inside a Shift-JIS pair.
std::string_view CutTag(std::string_view tag);
bool IsLayerPluginTag(std::string_view tag);

// `lsp`: loads tag into sprite n at (x, y) (ignored for a layer-plug-in tag), shown or hidden;
// the surface's alpha is set only when one is given.
void LoadSprite(Engine& engine, int32_t n, std::string_view tag, int32_t x, int32_t y,
                int32_t visible, std::optional<int32_t> alpha);
// `csp` of one sprite: the tag cleared and the picture released; the position stays.
void ClearSprite(Engine& engine, int32_t n);
// `csp -1`: every sprite cleared and moved to (-1000, -1000).
void ClearAllSprites(Engine& engine);
// Moves sprite n to (x, y), dirtying the old and new rectangles when it is visible.
void MoveSprite(Engine& engine, int32_t n, int32_t x, int32_t y);
// `vsp`: nothing when the sprite has no tag or already has this visibility.
void SetSpriteVisible(Engine& engine, int32_t n, int32_t visible);
// `cell`: the current cell (not range-checked: drawing uses the last cell for larger values)
// and a fresh animation start.
void SetSpriteCell(Engine& engine, int32_t n, int32_t cell);

// The transformed-sprite placement that `lsp2`, `msp2` and `amsp2` set.
struct Sprite2Placement {
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t scaleX = 100;
  int32_t scaleY = 100;
  int32_t angle = 0;
};
void LoadSprite2(Engine& engine, int32_t n, std::string_view tag, const Sprite2Placement& place,
                 int32_t visible, int32_t additive, std::optional<int32_t> alpha);
void ClearSprite2(Engine& engine, int32_t n);
void ClearAllSprites2(Engine& engine);
// Places transformed sprite n; the angle is brought into 0..359 by one correction of 360.
void PlaceSprite2(Engine& engine, int32_t n, const Sprite2Placement& place);
void SetSprite2Visible(Engine& engine, int32_t n, int32_t visible);

// The `alpha` that a relative change gives: -1 counts as 255, the sum clamped to 0..255.
int32_t AddAlpha(int32_t alpha, int32_t delta);
int32_t ClampAlpha(int32_t alpha);

}  // namespace mavelt
