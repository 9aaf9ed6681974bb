#pragma once

// The work of mavelt-arc, the authors' archive tool: listing, extracting and packing TKA
// archives with the engine's own codecs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct PackOptions {
  bool lzss = false;    // LZSS-code entries that get smaller (BMP pictures always)
  bool spb = false;     // SPB-code 24-bit BMP pictures
  size_t leading = 0;   // leading bytes in front (tk2: 1, tk3: 2)
  std::string exclude;  // a host path left out (the archive being written)
};

// One line an entry: name with `/` (UTF-8), kind, stored size, unpacked size. False (error set)
// for a damaged directory.
bool ListArchive(const std::vector<uint8_t>& archive, size_t leading, std::string& listing,
                 std::string& error);

// Writes every entry under dir: `\` becomes `/`, LZSS entries decoded, SPB entries written as
// 24-bit BMP files. Entries whose names would leave dir (`..`, absolute) are skipped and named
// in error. False when anything was skipped or could not be written.
bool ExtractArchive(const std::vector<uint8_t>& archive, size_t leading, const std::string& dir,
                    std::string& error);

// Packs every regular file under dir (names relative to it, in sorted order, single-byte
// letters lowered as the engine looks them up; double-byte characters are kept whole, so a
// name whose second bytes fall in 'A'..'Z' is found once the index is built, not by the scans
// of the definition block). False (error set) for names without a Shift-JIS form, names longer
// than 255 bytes, names that collide once lowered, or more than 65535 files.
bool PackFolder(const std::string& dir, const PackOptions& options, std::vector<uint8_t>& archive,
                std::string& error);

}  // namespace mavelt
