#pragma once

// Game files in a folder of the host's file system: Windows-style names resolved case-blind,
// Shift-JIS names matched to UTF-8 names on disk, folder listings cached.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"

namespace mavelt {

class PosixFiles final : public Files {
 public:
  explicit PosixFiles(std::string game_dir, std::string save_dir = {});

  std::optional<std::string> Resolve(std::string_view name_sjis,
                                     Links links = Links::Beneath) override;
  int64_t Size(std::string_view name_sjis, Links links = Links::Beneath) override;
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name_sjis,
                                              Links links = Links::Beneath) override;
  std::unique_ptr<ReadStream> OpenRead(std::string_view name_sjis,
                                       Links links = Links::Beneath) override;
  bool WriteGameFile(std::string_view name_sjis, const void* data, size_t size,
                     std::string* error = nullptr) override;
  bool RemoveGameFile(std::string_view name_sjis) override;
  std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path) override;
  bool WriteOwnFile(const std::string& path, const void* data, size_t size,
                    std::string* error = nullptr) override;
  bool MakeOwnFolder(const std::string& path) override;
  bool AppendOwnFile(const std::string& path, const void* data, size_t size) override;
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
  // The host path a name resolves to case-blind, whatever is there; nullopt for refused names.
  std::optional<std::string> PathOf(std::string_view name_sjis);
  // A descriptor of the name's file opened with the flags, links taken as asked; -1 on failure.
  int OpenGameFile(std::string_view name_sjis, Links links, int flags);
  // The name on disk of one part of a path in a folder, or nullptr.
  const std::string* FindInFolder(const std::string& host_dir, const std::string& part);

  std::unordered_map<std::string, Listing> listings_;
  // Folders whose stale write temporaries were removed (at the first write into each).
  std::unordered_set<std::string> tidied_;
};

// Removes from a folder the temporaries of WriteHostFileAtomic ("NAME.tmp.PID.SUFFIX") that a
// run killed outright left behind: regular files of this user whose writer's pid is gone and
// that were last written at least minAgeSeconds ago (a live write renames its file long before;
// the age also spares a writer in another pid namespace). Links and other names are left alone.
void RemoveStaleWriteTemporaries(const std::string& folder, int64_t minAgeSeconds);
// The age that RemoveStaleWriteTemporaries waits for when the engine writes.
inline constexpr int64_t kStaleWriteTemporarySeconds = 60;

}  // namespace mavelt
