#pragma once

// Save games: the slot files of the save folder, writing the record of the latest save point
// into a slot and loading a slot back (rebuilding the screen and the sound). The script
// commands, the right-click menu's slot screens and the slot questions all go through these.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace mavelt {

struct Engine;

// The slot number that the error box saves into when `errorsave` is on.
inline constexpr int kErrorSaveSlot = 999;

// Host path of "save%d.dat" of a slot in the save folder.
std::string SaveSlotPath(Engine& engine, int slot);
// Host path of "save%d.ss", the slot's background picture when it was a screen copy.
std::string SaveSlotPicturePath(Engine& engine, int slot);

// What the slot screens and the slot questions show of a slot.
struct SaveSlotStatus {
  bool exists = false;
  // When the slot was last written, on the local clock (valid when exists).
  CivilTime written;
};
SaveSlotStatus SlotStatus(Engine& engine, int slot);

// `savegame`: writes the latest save point's record into the slot, crash-proof. Returns false
// (and `lastResult` 1) when the file could not be written; the old slot file is then kept.
bool SaveGame(Engine& engine, int slot);
// `savegame2`: SaveGame, then the text appended as `"text"*`.
bool SaveGameWithText(Engine& engine, int slot, std::string_view text);
// `loadgame`: false when the slot has no file (nothing happens) or its record was refused
// (an error box said why and the game goes on where it was). On success the running wait is
// abandoned (`gameLoaded`) and the script continues at the saved statement.
bool LoadGame(Engine& engine, int slot);

// The latest save point's whole record as a slot file holds it: rows 1-41, then (appended once
// per save point) the backlog lists and the save point's line and statement.
const std::vector<uint8_t>& SavePointRecordWithTail(Engine& engine);

// The error box's save into kErrorSaveSlot (`errorsave`); a failure is only reported.
void ErrorSave(Engine& engine);

}  // namespace mavelt
