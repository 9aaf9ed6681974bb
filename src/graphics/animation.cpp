#include "graphics/animation.h"

#include <algorithm>
#include <limits>

#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/image_tag.h"
#include "graphics/sprites.h"
#include "ui/wait.h"

namespace mavelt {

namespace {

enum AnimMode : int32_t { kLoop = 0, kStopAtLast = 1, kBackAndForth = 2 };

// During the last interval of `spwait` the cell must not move on.
constexpr int32_t kHoldInterval = 99999;

uint32_t Now(Engine& engine) {
  return engine.platform.clock ? engine.platform.clock->NowMs() : 0;
}

bool ModeAnimates(int32_t mode) {
  return mode == kLoop || mode == kStopAtLast || mode == kBackAndForth;
}

// How long the current cell stays, or -1 when the surface does not animate.
int64_t CurrentDuration(const Surface& s) {
  if (s.empty() || s.cellCount <= 1 || !ModeAnimates(s.animMode)) return -1;
  if (s.animInterval == kPerCellDurations) {
    if (s.cellDurations.empty()) return -1;
    const int32_t last = static_cast<int32_t>(s.cellDurations.size()) - 1;
    return std::max(s.cellDurations[static_cast<size_t>(std::clamp(s.cell, 0, last))], 0);
  }
  if (s.animInterval < 0) return -1;
  return s.animInterval;
}

// Advances the surface's cell when its time has come; true when the cell changed.
bool AdvanceCell(Surface& s, uint32_t now) {
  const int64_t duration = CurrentDuration(s);
  if (duration < 0) return false;
  if (static_cast<int64_t>(static_cast<uint32_t>(now - s.animStart)) <= duration) return false;
  const int32_t last = s.cellCount - 1;
  // A cell set past the end is drawn as the last one; the animation goes on from there.
  s.cell = std::clamp(s.cell, 0, last);
  if (s.animDirection != 1 && s.animDirection != -1) s.animDirection = 1;
  int32_t next = s.cell + s.animDirection;
  if (next < 0 || next > last) {
    switch (s.animMode) {
      case kLoop:
        next = 0;
        break;
      case kStopAtLast:
        s.cell = last;
        return false;
      default:  // kBackAndForth: turn round, two steps back
        s.animDirection = -s.animDirection;
        next += 2 * s.animDirection;
        break;
    }
  }
  s.cell = next;
  s.animStart = now;
  return true;
}

bool SpriteAnimates(const Sprite& sp) {
  return !sp.tag.empty() && sp.visible && !IsLayerPluginTag(sp.tag);
}

// Milliseconds until the surface's next change, or -1.
int64_t DueIn(const Surface& s, uint32_t now) {
  const int64_t duration = CurrentDuration(s);
  if (duration < 0) return -1;
  if (s.animMode == kStopAtLast && s.cell >= s.cellCount - 1) return -1;
  const int64_t elapsed = static_cast<uint32_t>(now - s.animStart);
  return std::max<int64_t>(0, duration + 1 - elapsed);
}

// The right-click menu's darkened screen is up: the scene under it stands still.
bool HeldByMenu(const Engine& engine) {
  return engine.sysmenu.menuActive && engine.sysmenu.menuBackgroundDrawn;
}

}  // namespace

void SpriteAnimationTick(Engine& engine) {
  if (HeldByMenu(engine)) return;
  LayerState& L = engine.graphics.layers;
  const uint32_t now = Now(engine);
  bool changed = false;
  for (int32_t n = 0; n < kSpriteCount; ++n) {
    Sprite& sp = L.sprites[static_cast<size_t>(n)];
    if (!SpriteAnimates(sp) || !AdvanceCell(sp.surface, now)) continue;
    DirtySprite(engine, n);
    changed = true;
  }
  for (int32_t i = 0; i < kStandingCount; ++i) {
    StandingPicture& p = L.standingPictures[static_cast<size_t>(i)];
    if (p.tag.empty() || !AdvanceCell(p.surface, now)) continue;
    DirtyStandingPicture(engine, i);
    changed = true;
  }
  if (!changed) return;
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, kEffectInstant, 0, {}, &dirty);
}

int32_t SpriteAnimationDueMs(Engine& engine) {
  if (HeldByMenu(engine)) return -1;
  const LayerState& L = engine.graphics.layers;
  const uint32_t now = Now(engine);
  int64_t best = -1;
  auto consider = [&best](int64_t due) {
    if (due >= 0 && (best < 0 || due < best)) best = due;
  };
  for (const Sprite& sp : L.sprites) {
    if (SpriteAnimates(sp)) consider(DueIn(sp.surface, now));
  }
  for (const StandingPicture& p : L.standingPictures) {
    if (!p.tag.empty()) consider(DueIn(p.surface, now));
  }
  return static_cast<int32_t>(std::min<int64_t>(best, std::numeric_limits<int32_t>::max()));
}

void SpriteWait(Engine& engine, int32_t n) {
  Sprite& sp = CheckedSprite(engine, n);
  Surface& s = sp.surface;
  if (!engine.platform.clock) return;
  // Only an animation that the tick moves can reach its end.
  auto running = [&] { return SpriteAnimates(sp) && CurrentDuration(s) >= 0; };
  if (!running()) return;
  const int32_t mode = s.animMode;
  const int32_t last = s.cellCount - 1;
  // Wakes for the cells only: the animation is what ends these waits.
  auto untilCell = [&](auto reached) {
    return Wait(engine, {.done = [&](const Message*) { return !running() || reached(); },
                         .wakeIn = [&] { return SpriteAnimationDueMs(engine); }});
  };
  if (mode != kStopAtLast && untilCell([&] { return s.cell != 0; }) == WaitResult::Abandoned) {
    return;
  }
  if (!running()) return;
  const int32_t target = mode == kBackAndForth ? 0 : last;
  if (untilCell([&] { return s.cell == target; }) == WaitResult::Abandoned || !running()) return;
  const int64_t interval = CurrentDuration(s);
  const int32_t savedInterval = s.animInterval;
  if (mode != kStopAtLast) s.animInterval = kHoldInterval;
  WaitUntil(engine, Now(engine) + static_cast<uint32_t>(interval));
  if (mode != kStopAtLast) {
    s.animInterval = savedInterval;
    s.animStart = 0;
  }
}

}  // namespace mavelt
