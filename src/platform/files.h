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

  // The key under which names are matched: ASCII and full-width Latin letters folded to lower
  // case (UTF-8 in, UTF-8 out), as a case-blind file system compares them.
  static std::string FoldName(std::string_view utf8);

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

  std::string game_dir_;
  std::string save_dir_;
  std::unordered_map<std::string, Listing> listings_;
};

// No real file the engine reads whole comes near this size; anything larger is refused rather
// than read into memory.
inline constexpr int64_t kMaxReadFileBytes = int64_t{256} << 20;

// Reads a whole regular file given by host path; nullopt when it is missing, unreadable, not a
// regular file (a device, a pipe, a folder) or larger than kMaxReadFileBytes.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path);

// Replaces a file so that a crash or a full disk leaves either the old or the new contents:
// the bytes go to a new file created exclusively in the target's folder (never through a link
// planted there), are flushed, renamed over the target, and the folder is flushed. A link at
// the target itself is replaced, never followed. On failure the old file is kept, the temporary
// removed, and *error (when given) says in UTF-8 which file failed and why.
bool WriteHostFileAtomic(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

}  // namespace mavelt
