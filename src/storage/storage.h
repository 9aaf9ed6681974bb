#pragma once

// Resource lookup state: the archive settings of the definition block, the archive index, the
// registered archives and the run's temporary folder.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/temp_folder.h"
#include "storage/archive.h"

namespace mavelt {

struct Engine;

// What the run holds open: the temporary folder.
struct StorageResources {
  TempFolder tempFolder;
};

struct Storage {
  // Archive settings (tka, tk2, tk3, tkadir, addtkadir); no word clears a flag again.
  int32_t archiveMode = 0;
  int32_t leadingBytesFlag1 = 0;        // tk2: one leading byte
  int32_t leadingBytesFlag2 = 0;        // tk3: two leading bytes
  std::string archiveFolder;            // Shift-JIS, no trailing `\`; empty: the game folder
  std::string additionalArchiveFolder;  // empty: none
  // `arc` registrations, lower case: archive path, `|`, plug-in path.
  std::vector<std::string> registeredArchives;

  ArchiveIndex archiveIndex;
  int32_t archiveIndexBuilt = 0;

  // The run's resources; never saved.
  StorageResources resources;

  uint32_t LeadingBytes() const {
    return static_cast<uint32_t>(leadingBytesFlag1 + 2 * leadingBytesFlag2);
  }
};

// Program start: removes what killed runs left in the temporary folder. Program end: removes
// the run's own.
void StorageProgramStart(Engine& engine);
void StorageProgramEnd(Engine& engine);
// Game reset: builds the archive index (once per process) when archive mode is on.
void StorageGameReset(Engine& engine);

}  // namespace mavelt
