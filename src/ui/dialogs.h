#pragma once

// The modal dialogs of the menu commands (CD drive, volumes, text speed, auto-mode speed) and
// the save/load dialog of the system functions.

namespace mavelt {

struct Engine;

void RunCdDriveDialog(Engine& engine);
void RunVolumeDialog(Engine& engine);
void RunTextSpeedDialog(Engine& engine);
void RunAutoSpeedDialog(Engine& engine);
// The save (save true) or load dialog: the slots with their dates in a list; its OK button
// saves into or loads the chosen slot (an empty slot cannot be loaded). True when it did.
bool RunSaveLoadDialog(Engine& engine, bool save);

}  // namespace mavelt
