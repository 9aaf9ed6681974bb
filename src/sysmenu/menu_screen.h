#pragma once

// What the menu's own screens (the slot screens and the yes/no question) share: the darkened
// start of each screen, centring at the menu's pitch, and the loop that highlights the entry
// under the pointer, moves the pointer by keys and ends when an entry is taken or the screen
// is cancelled.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// Each screen of the menu starts on an empty text layer and a freshly darkened scene (drawn with
// its first text).
void BeginMenuScreen(Engine& engine);
// x of a text of `bytes` bytes centred on the screen at the menu's pitch: half a pitch a byte
// left of the middle, at least 1.
int32_t MenuCentredX(const Engine& engine, size_t bytes);
// Draws text at pixel (x, y) (both at least 1) in colour 0xRRGGBB with the menu's font.
void DrawMenuText(Engine& engine, std::string_view text, int32_t x, int32_t y, uint32_t color);
// The text window's colour as 0xRRGGBB (titles and questions are drawn in it).
uint32_t TextColour(const Engine& engine);
// Plays a menu sound unless its name is empty.
void PlayMenuVoice(Engine& engine, const std::string& name);

struct MenuEntry {
  std::string text;  // Shift-JIS
  int32_t x = 0;     // pixel where the text starts
  int32_t y = 0;
  Rect hit;            // pointer area: left and top included, right and bottom excluded
  uint32_t color = 0;  // colour when not highlighted
};

struct MenuScreen {
  std::vector<MenuEntry> entries;
  // Keys that move the pointer to the previous or the next entry (0: none).
  int previousKeys[2] = {0, 0};
  int nextKeys[2] = {0, 0};
  // Whether entry i can be taken; one that cannot plays the warning sound. Null: every entry.
  std::function<bool(int32_t)> takeable;
  // The sound of taking entry i.
  std::function<const std::string&(int32_t)> takeVoice;
};

// Draws the entries and runs the screen: the index of the entry taken by a left click or
// Enter, or -1 when it was cancelled (right click, Escape) or a reset, a load or the end cut
// it short.
int32_t RunMenuScreen(Engine& engine, const MenuScreen& screen);

}  // namespace mavelt
