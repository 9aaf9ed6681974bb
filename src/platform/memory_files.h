#pragma once

// A game kept in memory, for tests and fuzzing: game files put in by name, and the engine's own
// files (saves, settings, logs) kept in memory too, so that a run touches no disk at all.
//
// Its folders are under kMemoryRoot, below /dev/null, where nothing can ever be created: code
// that still writes host files by path fails there instead of writing anywhere.

#include <map>
#include <memory>
#include <string>

#include "platform/files.h"

namespace mavelt {

inline constexpr const char* kMemoryRoot = "/dev/null/mavelt-memory";

class MemoryFiles final : public Files {
 public:
  MemoryFiles();

  // Adds or replaces a game file (name as a script writes it, Shift-JIS or ASCII).
  void Put(std::string_view name_sjis, std::string bytes);
  void Remove(std::string_view name_sjis);
  // The engine's own file at a path under SaveDir(), or nullopt.
  const std::string* OwnFile(const std::string& path) const;

  std::optional<std::string> Resolve(std::string_view name_sjis,
                                     Links links = Links::Beneath) override;
  int64_t Size(std::string_view name_sjis, Links links = Links::Beneath) override;
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name_sjis,
                                              Links links = Links::Beneath) override;
  // The stream keeps the bytes it opened, even when the file is replaced or removed meanwhile.
  std::unique_ptr<ReadStream> OpenRead(std::string_view name_sjis,
                                       Links links = Links::Beneath) override;
  bool WriteGameFile(std::string_view name_sjis, const void* data, size_t size,
                     std::string* error = nullptr) override;
  bool RemoveGameFile(std::string_view name_sjis) override;
  std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path) override;
  bool WriteOwnFile(const std::string& path, const void* data, size_t size,
                    std::string* error = nullptr) override;
  bool MakeOwnFolder(const std::string& path) override { return true; }
  bool OwnFileExists(const std::string& path) override { return own_.count(path) != 0; }
  bool RemoveOwnFile(const std::string& path) override;
  std::optional<CivilTime> OwnFileTime(const std::string& path) override;
  bool SetOwnFileTime(const std::string& path, const CivilTime& time) override;
  bool OnDisk() const override { return false; }

  // A full disk: while set, every write of an own file fails and keeps the old contents.
  void SetWritesFail(bool fail) { writes_fail_ = fail; }

 private:
  // The key of a name: separators as '/', "." parts dropped, letters folded; empty for names
  // that climb out of the game folder.
  static std::string Key(std::string_view name_sjis);

  std::map<std::string, std::shared_ptr<const std::string>> files_;  // key -> bytes
  std::map<std::string, std::string> own_;                           // path -> bytes
  // path -> modification time; a file written without one has the default (all zero) time.
  std::map<std::string, CivilTime> own_times_;
  bool writes_fail_ = false;
};

}  // namespace mavelt
