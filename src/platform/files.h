#pragma once

// Game files as scripts name them: Windows-style relative names (`\` or `/`, any letter case,
// Shift-JIS). PosixFiles finds them in a game folder on a case-sensitive file system with UTF-8
// names; MemoryFiles keeps a game in memory for tests and fuzzing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/civil_time.h"

namespace mavelt {

// A file opened for reads at any place: archives are read entry by entry, never whole.
class ReadStream {
 public:
  virtual ~ReadStream() = default;
  // Size in bytes when the file was opened.
  virtual uint64_t Size() const = 0;
  // Reads up to size bytes from offset into buffer: the number read, fewer at the end of the
  // file (0 at or past it), or -1 when reading fails.
  virtual int64_t ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};

// A host file being written from the start (copies taken out of archives, the state dump).
class WriteStream {
 public:
  virtual ~WriteStream() = default;
  // False when the bytes could not all be written.
  virtual bool Write(const void* data, size_t size) = 0;
  // Ends the file; false when it could not be finished. Called by the destructor if not before.
  virtual bool Close() = 0;
};

// How the links on the way of a game file's name are taken. Beneath: only while they stay inside
// the game folder; a name whose link leads out is missing. That holds for everything whose bytes
// a script can read back or that runs (files read by scripts, INI, pointer and slot files, the
// script itself, plug-ins, programs). Follow: anywhere, for pictures, sounds, movies and archives,
// whose bytes a script cannot read back as text; players link large data folders in from
// another disk.
enum class Links { Beneath, Follow };

class Files {
 public:
  virtual ~Files() = default;

  // game_dir: where the game's script and data are; save_dir: where the engine writes its
  // files (saves, settings, logs); empty means the game folder.
  const std::string& GameDir() const { return game_dir_; }
  const std::string& SaveDir() const { return save_dir_; }

  // Host path (UTF-8) of an existing regular file named by a game-relative name, or nullopt.
  // Names that climb out of the game folder ("..", absolute paths) are never resolved. A path
  // resolved Beneath is only a finding: what is read or run by it must be opened beneath the
  // folder again (ReadAll, OpenRead, the plug-in loader and the program starter do).
  virtual std::optional<std::string> Resolve(std::string_view name_sjis,
                                             Links links = Links::Beneath) = 0;
  bool Exists(std::string_view name_sjis, Links links = Links::Beneath) {
    return Resolve(name_sjis, links).has_value();
  }
  // Size in bytes, or -1 when missing.
  virtual int64_t Size(std::string_view name_sjis, Links links = Links::Beneath) = 0;
  // Whole contents; nullopt when missing or unreadable.
  virtual std::optional<std::vector<uint8_t>> ReadAll(std::string_view name_sjis,
                                                      Links links = Links::Beneath) = 0;
  // The file opened for positioned reads; null when missing, unreadable or not a regular file.
  virtual std::unique_ptr<ReadStream> OpenRead(std::string_view name_sjis,
                                               Links links = Links::Beneath) = 0;

  // Game files that scripts write and delete (table files, `filecreate`, `fileremove`), named
  // as Resolve names them and refused as it refuses them. A write replaces the file whole as
  // WriteHostFileAtomic does (an existing file in another letter case is the one replaced);
  // false when the name is refused, a folder on the way is missing or the write failed (*error,
  // when given, says why in UTF-8).
  virtual bool WriteGameFile(std::string_view name_sjis, const void* data, size_t size,
                             std::string* error = nullptr) = 0;
  // Deletes an existing game file, named as writes name it (a link is removed, never followed);
  // false when there is none or it could not be deleted.
  virtual bool RemoveGameFile(std::string_view name_sjis) = 0;

  // The engine's own files (saves, settings, logs), by host path under SaveDir(): read whole
  // (regular files only; a link only to a file of the same folder), replaced as WriteHostFileAtomic
  // does, folders made when missing.
  virtual std::optional<std::vector<uint8_t>> ReadOwnFile(const std::string& path) = 0;
  virtual bool WriteOwnFile(const std::string& path, const void* data, size_t size,
                            std::string* error = nullptr) = 0;
  virtual bool MakeOwnFolder(const std::string& path) = 0;
  // Appends to an own file (made when missing; never through a link); false when it cannot be
  // opened or written. Logs that only grow use it.
  virtual bool AppendOwnFile(const std::string& path, const void* data, size_t size);
  // Whether anything (a file, a folder, a device, a link) is at the path.
  virtual bool OwnFileExists(const std::string& path) = 0;
  // Removes an own file (a link is removed, never followed); true when nothing is left there.
  virtual bool RemoveOwnFile(const std::string& path) = 0;
  // An own file's modification time on the local clock, or nullopt when it is missing.
  virtual std::optional<CivilTime> OwnFileTime(const std::string& path) = 0;
  // Sets an own file's modification time (local clock), so that the times the engine shows
  // come from the engine's wall clock; false when it could not be set.
  virtual bool SetOwnFileTime(const std::string& path, const CivilTime& time) = 0;

  // Whether the files are on the host's disk: then a run takes the instance lock, and what runs
  // killed outright left there is tidied at start. Files in memory need neither.
  virtual bool OnDisk() const { return true; }

  // Forget the folder listings (after files changed behind the engine's back).
  virtual void ForgetListings() {}

  // The key under which names are matched: ASCII and full-width Latin letters folded to lower
  // case (UTF-8 in, UTF-8 out), as a case-blind file system compares them.
  static std::string FoldName(std::string_view utf8);

 protected:
  Files(std::string game_dir, std::string save_dir)
      : game_dir_(game_dir.empty() ? std::string(".") : std::move(game_dir)),
        save_dir_(save_dir.empty() ? game_dir_ : std::move(save_dir)) {}

 private:
  std::string game_dir_;
  std::string save_dir_;
};

// No real file the engine reads whole comes near this size; anything larger is refused rather
// than read into memory.
inline constexpr int64_t kMaxReadFileBytes = int64_t{256} << 20;

// Reads a whole regular file given by host path; nullopt when it is missing, unreadable, not a
// regular file (a device, a pipe, a folder) or larger than kMaxReadFileBytes.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path);

// A regular file given by host path opened for positioned reads; null when it is missing,
// unreadable or not a regular file.
std::unique_ptr<ReadStream> OpenHostFile(const std::string& path);
// Creates a host file, or empties an existing one, for writing; null when that fails.
std::unique_ptr<WriteStream> CreateHostFile(const std::string& path);
// Removes a host file; false when there was none or it could not be removed.
bool RemoveHostFile(const std::string& path);
// Whether a regular file (links followed) or a folder is at the host path.
bool IsHostFile(const std::string& path);
bool IsHostFolder(const std::string& path);
// Makes a folder and the folders above it that are missing; true when it exists afterwards.
bool MakeHostFolders(const std::string& path);
// Reads what a file or a pipe given by the user holds (an input script), up to
// kMaxReadFileBytes; nullopt when it cannot be read or is larger.
std::optional<std::string> ReadUserFile(const std::string& path);

// A regular file found below a folder: its name relative to the folder ('/' between parts, as
// on disk) and its host path.
struct ListedFile {
  std::string relative;
  std::string path;
};
// Every regular file below dir (links to files followed, links to folders not entered), except
// the file at exclude (compared by identity; empty: none), in no particular order. False with
// *error in UTF-8 when the folder cannot be read.
bool ListFilesBeneath(const std::string& dir, const std::string& exclude,
                      std::vector<ListedFile>& out, std::string* error);

// Replaces a file so that a crash or a full disk leaves either the old or the new contents:
// the bytes go to a new file created exclusively in the target's folder (never through a link
// planted there), are flushed, renamed over the target, and the folder is flushed. A link at
// the target itself is replaced, never followed. On failure the old file is kept, the temporary
// removed, and *error (when given) says in UTF-8 which file failed and why.
bool WriteHostFileAtomic(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

}  // namespace mavelt
