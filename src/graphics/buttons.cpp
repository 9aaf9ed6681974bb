/*
 * Builds the entries of the button table, finds the one under a point and switches its look
 * between normal and hovered. An entry stores no kind: KindOf and SpriteOf decode it from sourceX
 * and sourceY, and both the hit test and the drawing rely on that coding. Picture buttons are
 * copied straight to the screen surface, while sprite and extended buttons change their sprite and
 * go through the dirty rectangle, ComposeScreen and an instant effect.
 */
#include "graphics/buttons.h"

#include <algorithm>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "graphics/button_messages.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/sprite_string.h"
#include "graphics/sprites.h"

namespace mavelt {

namespace {

// An alpha picture's pixel counts as transparent up to this mask byte.
constexpr uint8_t kOpaqueMaskAbove = 240;
constexpr int32_t kHoverCell = 1;

// Composes the dirty rectangle and shows it at once.
void ShowDirty(Engine& engine) {
  const Rect dirty = engine.graphics.dirtyRect;
  if (DirtyRectEmpty(dirty)) return;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, kEffectInstant, 0, {}, &dirty);
}

// The sprite's own pixel under screen point (x, y) is not transparent.
bool SpriteOpaqueAt(const Sprite& sp, int32_t x, int32_t y) {
  const Surface& s = sp.surface;
  if (s.empty() || s.transMode == kTransCopy) return true;
  const int32_t full = s.FullCellWidth();
  const int32_t cell = s.cell < s.cellCount ? s.cell : s.cellCount - 1;
  // Cells lie side by side: with full cells 80 wide, cell 1 and a point 5 right of the sprite's
  // edge give px 85.
  const int32_t px = cell * full + (x - sp.x);
  const int32_t py = y - sp.y;
  // Points outside the pixels, and surfaces that are not 24-bit, count as opaque, so there the
  // button's rectangle alone decides.
  if (px < 0 || py < 0 || px >= s.width || py >= s.height || s.bitsPerPixel != 24) return true;
  if (s.transMode == kTransAlpha) {
    const int32_t maskX = px + s.CellWidth();
    if (maskX >= s.width) return true;
    // The mask is white where the picture is transparent.
    return s.At(maskX, py)[0] <= kOpaqueMaskAbove;
  }
  // Key modes: the top-left or top-right pixel, or the given colour, is the key.
  const uint8_t* p = s.At(px, py);
  uint8_t key[3] = {static_cast<uint8_t>(s.keyBlue), static_cast<uint8_t>(s.keyGreen),
                    static_cast<uint8_t>(s.keyRed)};
  if (s.transMode == kTransLeftUp || s.transMode == kTransRightUp) {
    const uint8_t* k = s.At(s.transMode == kTransLeftUp ? 0 : s.width - 1, 0);
    key[0] = k[0];
    key[1] = k[1];
    key[2] = k[2];
  }
  return p[0] != key[0] || p[1] != key[1] || p[2] != key[2];
}

}  // namespace

// Summed in 64 bits so that it cannot wrap. Start 10 and length 5 give 14; length 0 gives 9, an
// area that ButtonAt cannot hit.
int32_t InclusiveEnd(int32_t start, int32_t length) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{start} + length - 1, INT32_MIN, INT32_MAX));
}

// The selection test comes first, since a negative sourceX decides whatever sourceY holds. With
// sourceX 0, a sourceY of 40 is a picture button, -6 a sprite button over sprite 5 and -1005 an
// extended button over sprite 5.
ButtonKind KindOf(const ButtonEntry& b) {
  if (b.sourceX < 0) return ButtonKind::Selection;
  if (b.sourceY >= 0) return ButtonKind::Picture;
  return b.sourceY > kExtendedButtonBase ? ButtonKind::Sprite : ButtonKind::Extended;
}

int32_t SpriteOf(const ButtonEntry& b) {
  return b.sourceY > kExtendedButtonBase ? kSpriteButtonBase - b.sourceY
                                         : kExtendedButtonBase - b.sourceY;
}

int32_t ChoiceOf(const ButtonEntry& b) {
  return -1 - b.sourceX;
}

// Starts from a fresh state and copies back what must survive, so a new field is reset unless it
// is copied here too.
void ResetButtons(ButtonState& s) {
  ButtonState fresh;
  fresh.escOutCursorOn = s.escOutCursorOn;
  fresh.escOutX = s.escOutX;
  fresh.escOutY = s.escOutY;
  fresh.lastWaitTime = s.lastWaitTime;
  fresh.pictureTag = s.pictureTag;
  s = std::move(fresh);
}

ButtonEntry MakeButton(int32_t value, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY) {
  ButtonEntry b;
  b.value = value;
  b.x = x;
  b.y = y;
  b.width = width;
  b.height = height;
  b.right = InclusiveEnd(x, width);
  b.bottom = InclusiveEnd(y, height);
  b.sourceX = sourceX;
  b.sourceY = sourceY;
  return b;
}

void AppendButton(Engine& engine, const ButtonEntry& entry) {
  ButtonState& s = engine.graphics.buttons;
  // The last slot stays free: the count reaching the table size is the overflow.
  if (s.count >= kButtonCount - 1) {
    // Of the 512 slots 511 can be filled; adding one more ends up here.
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgButtonOverflow);
  }
  s.entries[static_cast<size_t>(s.count++)] = entry;
}

bool SpriteButton(Engine& engine, int32_t n, int32_t value, int32_t sourceY, ButtonEntry& out) {
  Sprite& sp = CheckedSprite(engine, n);
  if (sp.tag.empty()) return false;
  // The area is a snapshot: moving the sprite later does not move the button. sourceX is 0 so that
  // KindOf does not see a selection button.
  out = MakeButton(value, sp.x, sp.y, sp.surface.CellWidth(), sp.surface.height, 0, sourceY);
  return true;
}

int32_t ButtonAt(Engine& engine, int32_t x, int32_t y) {
  const ButtonState& s = engine.graphics.buttons;
  int32_t found = -1;
  for (int32_t i = 0; i < s.count; ++i) {
    const ButtonEntry& b = s.entries[static_cast<size_t>(i)];
    if (b.value <= s.maskValue) continue;
    if (x < b.x || x > b.right || y < b.y || y > b.bottom) continue;
    const ButtonKind kind = KindOf(b);
    if (s.transparentTest && (kind == ButtonKind::Sprite || kind == ButtonKind::Extended)) {
      const int32_t n = SpriteOf(b);
      if (n < 0 || n >= kSpriteCount) continue;
      if (!SpriteOpaqueAt(engine.graphics.layers.sprites[static_cast<size_t>(n)], x, y)) continue;
    }
    // No break here: where buttons overlap, the later entry wins.
    found = i;
  }
  return found;
}

void HoverButton(Engine& engine, int32_t i, bool on) {
  Graphics& g = engine.graphics;
  ButtonState& s = g.buttons;
  if (i < 0 || i >= s.count) return;
  const ButtonEntry& b = s.entries[static_cast<size_t>(i)];
  switch (KindOf(b)) {
    case ButtonKind::Picture: {
      const Rect area{b.x, b.y, b.right, b.bottom};
      if (on) {
        if (g.buttonSurface.empty()) return;
        g.screenSurface.BltInto(b.x, b.y, b.width, b.height, g.buttonSurface, b.sourceX, b.sourceY);
      } else {
        // The hover image goes only into the screen surface, so the compose surface still has the
        // scene without it.
        g.screenSurface.BltInto(b.x, b.y, b.width, b.height, g.composeSurface, b.x, b.y);
      }
      PresentScreenRect(engine, area);
      return;
    }
    case ButtonKind::Sprite:
    case ButtonKind::Extended: {
      const int32_t n = SpriteOf(b);
      if (n < 0 || n >= kSpriteCount) return;
      Sprite& sp = g.layers.sprites[static_cast<size_t>(n)];
      if (sp.tag.empty()) return;
      const bool extended = KindOf(b) == ButtonKind::Extended;
      if (on) {
        // An extended button over a one-cell sprite keeps its cell; a plain sprite button is
        // switched regardless.
        if (!extended || sp.surface.cellCount > 1) sp.surface.cell = kHoverCell;
        sp.visible = 1;
      } else {
        sp.surface.cell = 0;
      }
      DirtySprite(engine, n);
      if (extended) {
        // The default string runs on both changes and before the button's own, and ShowDirty
        // follows both, so one refresh shows their combined changes.
        RunSpriteString(engine, s.defaultEffect);
        if (on) RunSpriteString(engine, b.effect);
      }
      ShowDirty(engine);
      return;
    }
    case ButtonKind::Selection:
      return;
  }
}

void ButtonsGameReset(Engine& engine) {
  Graphics& g = engine.graphics;
  ResetButtons(g.buttons);
  // ResetButtons carries this over, so it is cleared separately.
  g.buttons.lastWaitTime = 0;
}

}  // namespace mavelt
