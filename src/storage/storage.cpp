#include "storage/storage.h"

#include "core/engine.h"

namespace mavelt {

void StorageProgramStart(Engine& engine) {
  // The folder itself is made when a copy first needs it; the folders of runs that were killed
  // are removed now.
  if (engine.platform.files->OnDisk()) TempFolder::RemoveStale(TempFolder::Base());
}

void StorageProgramEnd(Engine& engine) {
  engine.storage.resources.tempFolder.Remove();
}

void StorageGameReset(Engine& engine) {
  if (engine.storage.archiveMode) BuildArchiveIndex(engine);
}

}  // namespace mavelt
