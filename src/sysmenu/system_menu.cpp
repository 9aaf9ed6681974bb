#include "sysmenu/system_menu.h"

namespace mavelt {

// The menu is not built yet: a right click does nothing.
void RightClickAction(Engine&, int) {}

}  // namespace mavelt
