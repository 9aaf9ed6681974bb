#pragma once

// Game files as scripts name them: Windows-style relative names (`\` or `/`, any letter case,
// Shift-JIS) found in the game folder of a case-sensitive file system with UTF-8 names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mavelt {

class Files {
 public:
  // game_dir: where the game's script and data are; save_dir: where the engine writes its
  // files (saves, settings, logs); empty means the game folder.
  explicit Files(std::string game_dir, std::string save_dir = {});

  const std::string& GameDir() const { return game_dir_; }
  const std::string& SaveDir() const { return save_dir_; }

  // Host path (UTF-8) of an existing regular file named by a game-relative name, or nullopt.
  // Names that climb out of the game folder ("..", absolute paths) are never resolved.
  std::optional<std::string> Resolve(std::string_view name_sjis);
  bool Exists(std::string_view name_sjis) { return Resolve(name_sjis).has_value(); }
  // Size in bytes, or -1 when missing.
  int64_t Size(std::string_view name_sjis);
  // Whole contents; nullopt when missing or unreadable.
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name_sjis);

  // Forget the folder listings (after files changed behind the engine's back).
  void ForgetListings() { listings_.clear(); }

 private:
  // Lower-cased name -> name on disk, for one folder.
  using Listing = std::unordered_map<std::string, std::string>;
  const Listing& ListingOf(const std::string& host_dir);

  std::string game_dir_;
  std::string save_dir_;
  std::unordered_map<std::string, Listing> listings_;
};

// Reads a whole file given by host path; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path);
// Writes a file through a temporary and a rename, so that the old file survives a failure.
bool WriteHostFileAtomic(const std::string& path, const void* data, size_t size);

}  // namespace mavelt
