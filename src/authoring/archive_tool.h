#pragma once

// The work of mavelt-arc, the authors' archive tool: listing, extracting and packing TKA
// archives with the engine's own codecs. Packing never writes an entry that the engine could
// not read.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mavelt {

// How an entry's data is kept in the archive (the directory's kind byte).
enum class EntryCoding { Stored, Spb, Lzss };

struct PackOptions {
  bool lzss = false;    // also LZSS-code the data files that get smaller
  bool spb = false;     // SPB-code plain 24-bit BMP pictures (other BMPs stay LZSS)
  size_t leading = 0;   // leading bytes in front (tk2: 1, tk3: 2)
  std::string exclude;  // a host path left out (the archive being written)
  // Codings forced by extension (lower case, without the dot). A coding the engine cannot read
  // for that kind of file is refused.
  std::map<std::string, EntryCoding> forced;
};

// Whether the engine reads an entry named with this extension (lower case, no dot) when it is
// coded so: BMP pictures only LZSS- or SPB-coded; JPEG pictures and Ogg and MP3 music (which
// the players may read in place) only stored; SPB for BMP pictures only; other data stored or
// LZSS-coded (decoded when it is copied out). Empty when readable, else the reason.
std::string UnreadableCoding(const std::string& extension, EntryCoding coding);

// One line an entry: name with `/` (UTF-8), kind, stored size, unpacked size. False (error set)
// for a damaged directory.
bool ListArchive(const std::vector<uint8_t>& archive, size_t leading, std::string& listing,
                 std::string& error);

// At least this much may always be extracted; the default limit is the larger of it and
// kDefaultExpansion times the archive's size.
constexpr uint64_t kMinDefaultExtractBytes = uint64_t{1} << 30;
constexpr uint64_t kDefaultExpansion = 16;

struct ExtractOptions {
  size_t leading = 0;
  uint64_t maxOutputBytes = 0;  // 0: the default limit for the archive's size
};

// Writes every entry under dir: `\` becomes `/`, LZSS entries decoded, SPB entries written as
// 24-bit BMP files. Nothing is written through a symbolic link. Entries whose names would leave
// dir (`..`, absolute), entries cut short by the end of the archive and damaged SPB pictures are
// skipped and named in error (one line each). Extraction stops, with a line saying so, before an
// entry that would take the output past the limit. False when anything was skipped or could not
// be written.
bool ExtractArchive(const std::vector<uint8_t>& archive, const ExtractOptions& options,
                    const std::string& dir, std::string& error);

// Packs every regular file under dir (names relative to it, in sorted order, single-byte
// letters lowered as the engine looks them up; double-byte characters are kept whole, so a
// name whose second bytes fall in 'A'..'Z' is found once the index is built, not by the scans
// of the definition block). BMP pictures are LZSS-coded (SPB with options.spb), everything else
// stored unless options say otherwise. False (error set) for names without a Shift-JIS form,
// names longer than 255 bytes, names that collide once lowered, more than 65535 files, or a
// forced coding the engine could not read.
bool PackFolder(const std::string& dir, const PackOptions& options, std::vector<uint8_t>& archive,
                std::string& error);

}  // namespace mavelt
