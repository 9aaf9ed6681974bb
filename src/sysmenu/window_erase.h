#pragma once

// Function 1 of the menu: the text window (and its sprites) taken off the screen until the
// player clicks or presses Space or Escape, so that the picture behind it can be seen.

namespace mavelt {

struct Engine;

// Does nothing when the window is not shown.
void HideWindowUntilClick(Engine& engine);

}  // namespace mavelt
