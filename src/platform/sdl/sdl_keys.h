#pragma once

// SDL keys as the engine's virtual key codes, and back for key-state queries.

#include <SDL.h>

namespace mavelt {

// The virtual key of a key event, or 0 for keys the engine does not know.
int VirtualKeyOfEvent(const SDL_Keysym& key);
// True while any physical key that gives the virtual key is held.
bool VirtualKeyHeld(int virtual_key);
// The character that a key types besides text input (Enter, Backspace, Tab, Escape), or 0.
int ControlCharacterOfKey(int virtual_key);

}  // namespace mavelt
