// Fuzzes the TKA directory reader and, for each entry it reports, the bounds of its data.

#include <cstddef>
#include <cstdint>

#include "storage/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the leading bytes (0 to 3), as tk2 and tk3 would.
  size_t leading = data[0] & 3u;
  uint32_t base = 0;
  uint64_t sum = 0;
  mavelt::ReadTkaDirectory(data + 1, size - 1, leading, base, [&](const mavelt::TkaEntry& e) {
    sum += e.name.size() + e.kind + e.offset + e.storedSize + e.unpackedSize;
    return e.name.size() <= mavelt::kMaxArchiveNameLength;
  });
  mavelt::ArchiveIndex::Bucket(std::string_view(reinterpret_cast<const char*>(data), size));
  volatile uint64_t keep = sum;
  (void)keep;
  return 0;
}
