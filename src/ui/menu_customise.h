#pragma once

// The script's menu commands: rebuilding the menu bar (`resetmenu`, `insertmenu`, `deletemenu`,
// `killmenu`), the menu command triggers (`menu_full` and its sisters), the pointer and window
// commands.

#include <span>
#include <string_view>

#include "core/dispatcher.h"

namespace mavelt {

struct Engine;

// The identifier of a system command word of `insertmenu` (upper case, as "RESET"), or 0.
int SystemCommandId(std::string_view upperWord);

// `game` after `resetmenu`: ticks the rebuilt menu's items to match the current settings by
// posting their commands.
void TickRebuiltMenu(Engine& engine);

std::span<const CommandEntry> MenuCustomiseCommands();
std::span<const CommandEntry> PointerCommands();

}  // namespace mavelt
