#pragma once

// State of the right-click system menu: its items, its font and colour, the slot screens'
// captions, and what the menu takes from the text window while it is open.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "sysmenu/sysmenu_messages.h"

namespace mavelt {

// The system functions that menu items and `systemcall` reach.
enum SystemFunction : int32_t {
  kFunctionLookback = 0,
  kFunctionWindowErase = 1,
  kFunctionLoad = 2,
  kFunctionSave = 3,
  kFunctionReset = 4,
  kFunctionSkip = 5,
  kFunctionSaveDialog = 6,
  kFunctionLoadDialog = 7,
  kFunctionLookback2 = 8,
  kFunctionResetDialog = 9,
  kFunctionEnd = 10,
};

// `rightClickMode` (kept with the interpreter, since `rgosub` sets it too).
constexpr int32_t kRightClickWindowErase = 0;     // before any of the commands below
constexpr int32_t kRightClickMenu = 1;            // `rmenu`
constexpr int32_t kRightClickBacklog = -1;        // `rlookback`
constexpr int32_t kRightClickSubroutineMode = 2;  // `rgosub`
constexpr int32_t kRightClickOff = -2;            // `roff`

constexpr size_t kMaxMenuName = 255;  // bytes of each `savename` text
constexpr int32_t kDefaultSlotCount = 9;
constexpr int32_t kMaxSlotCount = 20;  // the full-width numbering goes this far
constexpr uint32_t kDefaultMenuWindowColor = 0x999999;

struct RightClickMenuItem {
  std::string caption;  // Shift-JIS
  int32_t function = kFunctionLookback;
};

// Cell size, pitches (spacing + size), bold and shadow of the menu's text (`menusetwindow`).
struct MenuFont {
  int32_t cellWidth = 26;
  int32_t cellHeight = 26;
  int32_t pitchX = 26;
  int32_t pitchY = 28;
  int32_t bold = 0;
  int32_t shadow = 0;
};

// The text window's text taken when the menu opens, put back when it closes.
struct SavedText {
  Surface layer;
  std::vector<uint8_t> mask;
  std::vector<uint8_t> keep;
  Rect bounds;
  int32_t windowShown = 0;
};

struct SystemMenuState {
  // `rmode`; 1 again at every reset. Saved with a game.
  int32_t rightClickEnabled = 1;
  std::vector<RightClickMenuItem> menuItems;
  // The menu or one of its screens is open: a second right click is ignored and the string
  // renderer draws with the menu's font over the whole screen.
  int32_t menuActive = 0;
  // The darkened screen of the menu screen being shown has been drawn.
  int32_t menuBackgroundDrawn = 0;
  MenuFont menuFont;
  uint32_t menuWindowColor = kDefaultMenuWindowColor;
  std::string saveTitle{sysmenu_sjis::kDefaultSaveTitle};
  std::string loadTitle{sysmenu_sjis::kDefaultLoadTitle};
  std::string slotName{sysmenu_sjis::kDefaultSlotName};
  SavedText savedText;
};

}  // namespace mavelt
