#include "storage/storage.h"

#include "core/engine.h"

namespace mavelt {

void StorageProgramStart(Engine& engine) {
  engine.storage.resources.tempFolder.Create();
}

void StorageProgramEnd(Engine& engine) {
  engine.storage.resources.tempFolder.Remove();
}

void StorageGameReset(Engine& engine) {
  if (engine.storage.archiveMode) BuildArchiveIndex(engine);
}

}  // namespace mavelt
