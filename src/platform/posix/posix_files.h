#pragma once

// Game files in a folder of the host's file system: Windows-style names resolved case-blind,
// Shift-JIS names matched to UTF-8 names on disk, folder listings cached.

#include <string>
#include <unordered_map>

#include "platform/files.h"

namespace mavelt {

class PosixFiles final : public Files {
 public:
  explicit PosixFiles(std::string game_dir, std::string save_dir = {});

  std::optional<std::string> Resolve(std::string_view name_sjis) override;
  int64_t Size(std::string_view name_sjis) override;
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name_sjis) override;
  std::unique_ptr<ReadStream> OpenRead(std::string_view name_sjis) override;
  std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path) override;
  bool WriteOwnFile(const std::string& path, const void* data, size_t size,
                    std::string* error = nullptr) override;
  bool MakeOwnFolder(const std::string& path) override;
  bool OwnFileExists(const std::string& path) override;
  bool RemoveOwnFile(const std::string& path) override;
  std::optional<CivilTime> OwnFileTime(const std::string& path) override;
  bool SetOwnFileTime(const std::string& path, const CivilTime& time) override;
  void ForgetListings() override { listings_.clear(); }

 private:
  // Folded name -> name on disk, for one folder, with the folder's change time when listed.
  // A miss re-lists a folder that changed since, so files made during the run are found.
  struct Listing {
    std::unordered_map<std::string, std::string> names;
    int64_t changedNs = -1;
    int64_t listedNs = 0;
  };
  Listing& ListingOf(const std::string& host_dir);
  // The name on disk of one part of a path in a folder, or nullptr.
  const std::string* FindInFolder(const std::string& host_dir, const std::string& part);

  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace mavelt
