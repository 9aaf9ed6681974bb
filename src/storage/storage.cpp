#include "storage/storage.h"

#include <stdlib.h>

#include <filesystem>

#include "core/engine.h"

namespace mavelt {

namespace {

constexpr const char* kTempPattern = "/mavelt-XXXXXX";
constexpr const char* kDefaultTempBase = "/tmp";

}  // namespace

bool TempFolder::Create() {
  if (!path_.empty()) return true;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : kDefaultTempBase) + kTempPattern;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return false;
  path_ = buffer.data();
  return true;
}

void TempFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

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
