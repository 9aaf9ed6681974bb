#pragma once

// Archives and resource lookup. A script names a resource by a Windows-style relative path; it
// is found as a loose file, then in the TKA archives ("arc.tka", "arc1.tka" .. "arc9.tka" of the
// archive folder, then "arc.tka" of the additional folder) when archive mode is on, then in the
// archives registered with `arc`: the built-in reader of the mvunarc.dll format, or an archive
// plug-in with GetFileInfo and GetFile.
//
// TKA file (big-endian): L leading bytes (tk2: 1, tk3: 2, both: 3), N (2 bytes), B (4 bytes),
// then N entries: name (NUL-terminated, at most 255 bytes), kind (1 byte: 0 stored, 1 SPB,
// 2 LZSS), offset, stored size, unpacked size (4 bytes each). Data lies at L + B + offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace mavelt {

struct Engine;

constexpr int kArchiveNumbers = 10;               // arc.tka, arc1.tka .. arc9.tka
constexpr uint8_t kAdditionalArchiveNumber = 10;  // arc.tka of the additional folder
constexpr size_t kMaxArchiveNameLength = 255;
constexpr size_t kArchiveBuckets = 256;
constexpr size_t kMaxRegisteredArchives = 50;

enum ArchiveKind : uint8_t { kArchiveStored = 0, kArchiveSpb = 1, kArchiveLzss = 2 };

// One directory entry as stored.
struct TkaEntry {
  std::string_view name;  // valid during the callback only
  uint8_t kind = 0;
  uint32_t offset = 0;  // counted from B
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
};

// Reads a TKA directory from memory (the fuzzers' and the tool's route): skips leading bytes,
// then hands each entry to visit, which returns false to stop. base receives B. False when the
// directory is damaged (cut short, or a name longer than 255 bytes); entries before the damage
// have been visited.
bool ReadTkaDirectory(const uint8_t* data, size_t size, size_t leading, uint32_t& base,
                      const std::function<bool(const TkaEntry&)>& visit);

// Where an entry lies: the value the lookup reports. offset is B + entry offset, without the
// leading bytes; readers of the archive add them.
struct ArchiveLocation {
  uint8_t kind = 0;
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
  std::string archivePath;  // as the engine names it (Shift-JIS): "arc.tka", "data\arc1.tka"
};

// The archive index: normalised name to entry, 256 buckets of the engine's name hash, each a
// list in insertion order; the first entry of a name wins.
class ArchiveIndex {
 public:
  struct Entry {
    std::string name;
    uint8_t archive = 0;  // 0..9: arc.tka, arc1..9.tka; 10: arc.tka of the additional folder
    uint8_t kind = 0;
    uint32_t offset = 0;  // B + entry offset
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
  };
  // The bucket of a name: the sum of each byte (as a signed 8-bit value) times its position,
  // modulo 256.
  static size_t Bucket(std::string_view name);
  void Insert(Entry entry);
  const Entry* Find(std::string_view name) const;
  size_t size() const { return count_; }
  void Clear();

 private:
  std::array<std::vector<Entry>, kArchiveBuckets> buckets_;
  size_t count_ = 0;
};

// Lookup names: `/` becomes `\` and, for TKA and mvunarc lookups, every byte 'A'..'Z' is
// lowered, second bytes of double-byte characters included.
std::string NormaliseArchiveName(std::string_view name);
// The Shift-JIS aware base name: the text after the last `\` or `/` that is not the second byte
// of a double-byte character.
std::string_view ArchiveBaseName(std::string_view name);
// A name that may be copied out: relative, no `..` part, and a base name other than "", "." or
// "..".
bool IsSafeResourceName(std::string_view name);

// The archive path of an archive number in a folder ("" for the game folder).
std::string ArchivePath(std::string_view folder, int number);

// Builds the archive index once per process (later calls return at once).
void BuildArchiveIndex(Engine& engine);

// Finds a name in the TKA archives: the index once built, else a scan of the archives (stored
// names compared as stored). Registered archives are not searched.
std::optional<ArchiveLocation> LocateArchiveEntry(Engine& engine, std::string_view name);

// Host path (UTF-8) of an archive path as the engine names it, for readers that open the
// archive themselves; nullopt when there is no such file.
std::optional<std::string> ResolveArchivePath(Engine& engine, std::string_view archive_path);

// Reads length bytes (or fewer at the end of the archive) from the entry's data, the leading
// bytes added. False when the archive cannot be opened or the entry's place not reached.
bool ReadArchiveBytes(Engine& engine, const ArchiveLocation& entry, uint32_t length,
                      std::vector<uint8_t>& out);
// The entry's stored bytes.
bool ReadArchiveEntry(Engine& engine, const ArchiveLocation& entry, std::vector<uint8_t>& out);

// Copies a resource of the archives into the temporary folder. On success name becomes the
// copy's host path (UTF-8, to be opened directly, not through Files) and true is returned; on
// failure name is unchanged. An entry of kind 1 (an SPB picture), or an archive or copy that
// cannot be opened, is the error box "%sが開けませんでした。". Names that could leave the
// temporary folder are refused (false).
bool FetchResourceToTemp(Engine& engine, std::string& name);

// Reads a data file: the loose file first (its links taken as asked: sounds follow them, what a
// script reads back stays beneath the game folder), then the archives (LZSS decoded; kind 1 is
// the error box of FetchResourceToTemp); false when found nowhere.
bool ReadResource(Engine& engine, std::string_view name, std::vector<uint8_t>& out,
                  Links links = Links::Beneath);

// The Susie archive plug-in interface as shared objects provide it: GetFileInfo(archive path,
// 0, name, 128, info) fills info; GetFile(archive path, position, destination folder, 0, null,
// 0) writes the file into the folder. Both return 0 on success.
#pragma pack(push, 1)
struct SpiFileInfo {
  uint8_t method[8];
  uint32_t position;
  uint32_t compsize;
  uint32_t filesize;
  int32_t timestamp;
  char path[200];
  char filename[200];
  uint32_t crc;
};
#pragma pack(pop)
using SpiGetFileInfo = int32_t (*)(const char* archive, intptr_t length, const char* name,
                                   uint32_t flags, SpiFileInfo* info);
using SpiGetFile = int32_t (*)(const char* archive, intptr_t position, const char* destination,
                               uint32_t flags, void* progress, intptr_t user_data);
constexpr uint32_t kSpiIgnoreCase = 128;

}  // namespace mavelt
