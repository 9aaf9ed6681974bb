#pragma once

// The wait on the page's text buttons (`textbtnwait`).

#include <cstdint>

#include "graphics/button_wait.h"

namespace mavelt {

struct Engine;

// Tracks the pointer over the page's text buttons, drawing the one under it in the hover
// colour, until a click: the clicked button's number, 0 for a click elsewhere (or skip and
// auto mode), -1 for a right click. The button last under the pointer stays
// `hoveredTextButton`.
int32_t TextButtonWait(Engine& engine);
// The page's text buttons as the extra buttons of a button wait; onlyWhileShown: none while
// the text window is off the screen. btnwait and btnwait2 test them too from `btndef` on
// (`textButtonsOn`) until `textbtnoff`.
ExtraButtons PageTextButtons(Engine& engine, bool onlyWhileShown);
// Index of the page's text button at pixel (x, y), or -1.
int32_t TextButtonAt(const Engine& engine, int32_t x, int32_t y);

}  // namespace mavelt
