/*
 * Stores a control's new value before calling changed, so the callback reads the new state; a
 * refused value leaves the control as it was and calls nothing.
 */
#include "platform/dialog_model.h"

#include <algorithm>

namespace mavelt {

bool DialogModel::Set(int id, int value) {
  DialogControl* c = Find(id);
  if (!c || !c->enabled) return false;
  switch (c->kind) {
    case DialogControlKind::Slider:
      // The ends may come in either order: 10 and 0 still clamp 12 to 10.
      c->value =
          std::clamp(value, std::min(c->minimum, c->maximum), std::max(c->minimum, c->maximum));
      break;
    case DialogControlKind::DropDown:
    case DialogControlKind::ListBox:
      if (value < 0 || value >= static_cast<int>(c->entries.size())) return false;
      c->value = value;
      break;
    default:
      return false;
  }
  if (changed) changed(*this, id);
  return true;
}

}  // namespace mavelt
