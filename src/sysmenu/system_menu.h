#pragma once

// The right-click system menu: the action a right click in a text wait or a selection runs
// (the menu, the backlog, a subroutine or nothing), and the system functions that the menu
// items and `systemcall` reach (save and load screens, reset, end, skip, window erase).

namespace mavelt {

struct Engine;

// The right click in a wait.
inline constexpr int kRightClickInWait = -1;

// Runs the right-click action (code kRightClickInWait) or one system function directly (a
// function code of 0 or more, as `systemcall` does).
void RightClickAction(Engine& engine, int code);

// Engine start: the menu's defaults (no items, the default font, colour and captions) and the
// right-click entry of the text waits.
void SystemMenuEngineStart(Engine& engine);
// Game reset: the right click works again (`rmode`).
void SystemMenuGameReset(Engine& engine);

}  // namespace mavelt
