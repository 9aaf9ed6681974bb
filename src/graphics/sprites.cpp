/*
 * Changes sprite records in the engine's layer state and marks the screen areas to redraw. Plain
 * and transformed sprites live in separate tables served by parallel functions. The public
 * operations on one sprite go through a checked lookup, which hands back the live record, while
 * the clear-all loops index the table directly. Dirtying reads the record as it stands, so its
 * place before or after a write matters throughout.
 */
#include "graphics/sprites.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/expression.h"
#include "core/messages.h"
#include "graphics/compose.h"
#include "graphics/image_loader.h"
#include "graphics/sprite_messages.h"
#include "platform/encoding.h"

namespace mavelt {

namespace {

constexpr int32_t kClearedPosition = -1000;  // where `csp -1` leaves every sprite
constexpr int32_t kFullCircle = 360;
constexpr int32_t kOpaque = 255;

// Makes one correction only, so inputs from -360 to 719 end in 0..359: 450 gives 90 and -30 gives
// 330.
int32_t NormalAngle(int32_t angle) {
  if (angle >= kFullCircle) return angle - kFullCircle;
  if (angle < 0) return WrappingAdd(angle, kFullCircle);
  return angle;
}

// Indexes without a range check: callers pass an n that CheckedSprite accepted or that a table
// loop produced. A hidden or empty sprite has nothing on the screen to refresh.
void DirtyIfVisible(Engine& engine, int32_t n) {
  const Sprite& sp = engine.graphics.layers.sprites[static_cast<size_t>(n)];
  if (!sp.tag.empty() && sp.visible) DirtySprite(engine, n);
}

void DirtyIfVisible2(Engine& engine, int32_t n) {
  const Sprite2& sp = engine.graphics.layers.sprites2[static_cast<size_t>(n)];
  if (!sp.tag.empty() && sp.visible) DirtySprite2(engine, n);
}

}  // namespace

// The hook is optional; without one the step does nothing.
void TextWindowEraseStep(Engine& engine, EraseFor kind) {
  if (auto erase = engine.graphics.hooks.eraseTextWindow) {
    erase(engine, kind == EraseFor::StandingPicture);
  }
}

// ReportFatalError does not come back, so the table is indexed only with a valid n.
Sprite& CheckedSprite(Engine& engine, int32_t n) {
  if (n < 0 || n >= kSpriteCount) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtSpriteOutOfRange, {n}));
  }
  return engine.graphics.layers.sprites[static_cast<size_t>(n)];
}

Sprite2& CheckedSprite2(Engine& engine, int32_t n) {
  if (n < 0 || n >= kSprite2Count) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtSprite2OutOfRange, {n}));
  }
  return engine.graphics.layers.sprites2[static_cast<size_t>(n)];
}

std::string_view CutTag(std::string_view tag) {
  if (tag.size() <= kMaxSpriteTag) return tag;
  size_t end = 0;
  // Walks from the start because a Shift-JIS trail byte can look like a lead byte, so the bytes
  // near the limit cannot be judged alone. When one byte of room is left and a pair follows, the
  // result is one byte short of the limit.
  while (end < tag.size()) {
    size_t step = IsSjisLead(static_cast<unsigned char>(tag[end])) ? 2 : 1;
    if (end + step > kMaxSpriteTag) break;
    end += step;
  }
  return tag.substr(0, end);
}

bool IsLayerPluginTag(std::string_view tag) {
  return !tag.empty() && tag[0] == '*';
}

// kNoAlpha is not kept: -1 becomes 0, fully transparent, where AddAlpha would count it as 255.
int32_t ClampAlpha(int32_t alpha) {
  return std::clamp(alpha, 0, kOpaque);
}

int32_t AddAlpha(int32_t alpha, int32_t delta) {
  // Summed in 64 bits so that a huge delta cannot overflow before the clamp. With alpha -1 and
  // delta -55 the result is 200; 250 plus 20 gives 255.
  int64_t base = alpha == kNoAlpha ? kOpaque : alpha;
  return static_cast<int32_t>(std::clamp<int64_t>(base + delta, 0, kOpaque));
}

void LoadSprite(Engine& engine, int32_t n, std::string_view tag, int32_t x, int32_t y,
                int32_t visible, std::optional<int32_t> alpha) {
  Sprite& sp = CheckedSprite(engine, n);
  DirtyIfVisible(engine, n);
  const std::string_view kept = CutTag(tag);
  if (!IsLayerPluginTag(kept)) {
    sp.x = x;
    sp.y = y;
  }
  sp.tag.assign(kept);
  LoadImage(engine, sp.surface, sp.tag);
  sp.visible = visible;
  // Set after LoadImage so that the given value has the last word over anything loading does to
  // the surface.
  if (alpha) sp.surface.alpha = *alpha;
  // Comes after the load because the area now depends on the new picture's size.
  DirtyIfVisible(engine, n);
}

void ClearSprite(Engine& engine, int32_t n) {
  Sprite& sp = CheckedSprite(engine, n);
  if (sp.tag.empty()) return;
  // Has to precede the clearing: once the tag is empty DirtyIfVisible ignores the sprite, and its
  // image would remain. The visible flag is left as it was.
  DirtyIfVisible(engine, n);
  sp.tag.clear();
  sp.surface.Release();
}

void ClearAllSprites(Engine& engine) {
  for (int32_t n = 0; n < kSpriteCount; ++n) {
    Sprite& sp = engine.graphics.layers.sprites[static_cast<size_t>(n)];
    // An empty record is skipped entirely and keeps its position.
    if (sp.tag.empty()) continue;
    DirtyIfVisible(engine, n);
    sp.tag.clear();
    sp.x = sp.y = kClearedPosition;
    sp.surface.Release();
  }
}

// The position is stored for a hidden or empty sprite too; only the dirtying depends on
// visibility.
void MoveSprite(Engine& engine, int32_t n, int32_t x, int32_t y) {
  Sprite& sp = CheckedSprite(engine, n);
  DirtyIfVisible(engine, n);
  sp.x = x;
  sp.y = y;
  DirtyIfVisible(engine, n);
}

void SetSpriteVisible(Engine& engine, int32_t n, int32_t visible) {
  Sprite& sp = CheckedSprite(engine, n);
  if (sp.tag.empty() || sp.visible == visible) return;
  // A sprite going away and one appearing both change its rectangle.
  sp.visible = visible;
  // Called directly, since DirtyIfVisible would pass over a sprite that was just hidden.
  DirtySprite(engine, n);
}

void SetSpriteCell(Engine& engine, int32_t n, int32_t cell) {
  Sprite& sp = CheckedSprite(engine, n);
  sp.surface.cell = cell;
  // Without a clock the animation start is 0.
  sp.surface.animStart = engine.platform.clock ? engine.platform.clock->NowMs() : 0;
  DirtyIfVisible(engine, n);
}

void LoadSprite2(Engine& engine, int32_t n, std::string_view tag, const Sprite2Placement& place,
                 int32_t visible, int32_t additive, std::optional<int32_t> alpha) {
  Sprite2& sp = CheckedSprite2(engine, n);
  sp.additive = additive;
  DirtyIfVisible2(engine, n);
  sp.centreX = place.centreX;
  sp.centreY = place.centreY;
  sp.scaleX = place.scaleX;
  sp.scaleY = place.scaleY;
  // Stored as given; only PlaceSprite2 normalises the angle.
  sp.angle = place.angle;
  sp.tag.assign(CutTag(tag));
  LoadImage(engine, sp.surface, sp.tag);
  // With no alpha given the sprite becomes opaque, whereas LoadSprite leaves the surface's value
  // alone.
  sp.surface.alpha = alpha ? *alpha : kOpaque;
  sp.visible = visible;
  DirtyIfVisible2(engine, n);
}

void ClearSprite2(Engine& engine, int32_t n) {
  Sprite2& sp = CheckedSprite2(engine, n);
  if (sp.tag.empty()) return;
  DirtyIfVisible2(engine, n);
  sp.tag.clear();
  sp.surface.Release();
}

void ClearAllSprites2(Engine& engine) {
  for (int32_t n = 0; n < kSprite2Count; ++n) {
    Sprite2& sp = engine.graphics.layers.sprites2[static_cast<size_t>(n)];
    if (sp.tag.empty()) continue;
    DirtyIfVisible2(engine, n);
    sp.tag.clear();
    // Only the centre moves away; scale and angle keep their values.
    sp.centreX = sp.centreY = kClearedPosition;
    sp.surface.Release();
  }
}

void PlaceSprite2(Engine& engine, int32_t n, const Sprite2Placement& place) {
  Sprite2& sp = CheckedSprite2(engine, n);
  DirtyIfVisible2(engine, n);
  sp.centreX = place.centreX;
  sp.centreY = place.centreY;
  sp.scaleX = place.scaleX;
  sp.scaleY = place.scaleY;
  sp.angle = NormalAngle(place.angle);
  DirtyIfVisible2(engine, n);
}

void SetSprite2Visible(Engine& engine, int32_t n, int32_t visible) {
  Sprite2& sp = CheckedSprite2(engine, n);
  // Compares the exact values, so going from 1 to 2 counts as a change and dirties the sprite.
  if (sp.tag.empty() || sp.visible == visible) return;
  sp.visible = visible;
  DirtySprite2(engine, n);
}

}  // namespace mavelt
