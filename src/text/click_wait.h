#pragma once

// The click wait of text, `click` and the menus, and the timed waits. Both return Abandoned
// when a reset, a load, the right-click subroutine or the program's end cut them short; the
// caller then stops at once.

#include "ui/wait.h"

namespace mavelt {

struct Engine;

// Waits for a click (or the skip key, skip mode, auto mode, the automatic click timer).
WaitResult ClickWait(Engine& engine);
// Waits ms milliseconds; with clickable, a click or the skip key ends it early.
WaitResult TimedWait(Engine& engine, int ms, bool clickable);

}  // namespace mavelt
