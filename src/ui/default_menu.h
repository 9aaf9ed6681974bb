#pragma once

// The program's own menu bar, as the window starts with it.

#include "platform/menu_model.h"

namespace mavelt {

// Fills the model with the default menu bar and its initial check marks.
void BuildDefaultMenu(MenuModel& menu);

}  // namespace mavelt
