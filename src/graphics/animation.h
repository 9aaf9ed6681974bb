#pragma once

// The cell animation of sprites and standing pictures. Animations advance only while the engine
// waits: the wait routine (ui/wait.h) calls SpriteAnimationTick on each pass of its loop and
// sleeps at most SpriteAnimationDueMs before the next pass, so that no cell is shown late.

#include <cstdint>

namespace mavelt {

struct Engine;

// Advances every due cell animation; when a cell changed, the dirty area is composed and shown
// at once (effect 1).
void SpriteAnimationTick(Engine& engine);
// Milliseconds until the next cell change is due (0: now), or -1 when nothing animates.
int32_t SpriteAnimationDueMs(Engine& engine);

// `spwait`: waits until sprite n's animation has run to its end (mode 0: the last cell shown for
// one interval; mode 1: one interval after the last cell; mode 2: back on cell 0 for one
// interval). A sprite that cannot reach an end (hidden, one cell, no animation) returns at once.
void SpriteWait(Engine& engine, int32_t n);

}  // namespace mavelt
