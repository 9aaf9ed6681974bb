#pragma once

// The click wait of text, `click` and the menus, and the timed waits.

namespace mavelt {

struct Engine;

// Waits for a click (or the skip key, skip mode, auto mode, the automatic click timer).
void ClickWait(Engine& engine);
// Waits ms milliseconds; with clickable, a click or the skip key ends it early.
void TimedWait(Engine& engine, int ms, bool clickable);

}  // namespace mavelt
