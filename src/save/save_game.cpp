#include "save/save_game.h"

#include <cstdio>

#include "core/engine.h"
#include "storage/persistent_data.h"

namespace mavelt {

std::string SaveSlotPath(Engine& engine, int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "save%d.dat", slot);
  return SaveFolderPath(engine, name);
}

// Slot files are not written or read yet: every slot is empty and saving fails.
SaveSlotStatus SlotStatus(Engine&, int) {
  return {};
}

bool SaveGame(Engine& engine, int) {
  engine.interp.lastResult = 1;
  return false;
}

bool SaveGameWithText(Engine& engine, int slot, std::string_view) {
  return SaveGame(engine, slot);
}

bool LoadGame(Engine&, int) {
  return false;
}

}  // namespace mavelt
