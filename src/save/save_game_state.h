#pragma once

// What the save-game commands keep between their calls: the routine called after every load and
// the screenshot picture.

#include <string>

#include "graphics/surface.h"

namespace mavelt {

struct Engine;

struct SaveGameState {
  // `loadgosub`: the label called after every load; empty for none.
  std::string loadgosubLabel;
  // `getscreenshot`'s picture; no pixels while none is held.
  Surface screenshot;
  // Saves the game into the error slot before the error box is shown; set once `errorsave`
  // is given, null before.
  void (*errorSave)(Engine& engine) = nullptr;
};

}  // namespace mavelt
