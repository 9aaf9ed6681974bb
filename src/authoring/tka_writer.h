#pragma once

// Writing TKA archives (the authors' packer and tests): the directory in front, the entries'
// data after it in directory order.

#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct TkaFileEntry {
  std::string name;  // Shift-JIS, `\` as separator, at most 255 bytes
  uint8_t kind = 0;  // 0 stored, 1 SPB, 2 LZSS
  std::vector<uint8_t> stored;
  uint32_t unpackedSize = 0;
};

// The whole archive, with `leading` zero bytes in front (tk2: 1, tk3: 2). Empty when there are
// more than 65535 entries, a name is too long or holds a NUL, or the data passes 4 GB.
std::vector<uint8_t> BuildTkaArchive(const std::vector<TkaFileEntry>& entries, size_t leading = 0);

}  // namespace mavelt
