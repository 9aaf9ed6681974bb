// Fuzzes the LZSS decoder with hostile streams and small output buffers, and checks that the
// encoder's streams decode back exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "storage/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte bounds the output buffer, so capacity limits are crossed often.
  size_t capacity = static_cast<size_t>(data[0]) * 7;
  std::vector<uint8_t> out(capacity);
  size_t n = mavelt::DecodeLzss(data + 1, size - 1, out.data(), capacity);
  if (n > capacity) std::abort();
  std::vector<uint8_t> whole = mavelt::DecodeLzss(data + 1, size - 1);
  if (n > whole.size() || !std::equal(out.begin(), out.begin() + n, whole.begin())) std::abort();
  std::vector<uint8_t> coded = mavelt::EncodeLzss(data, size);
  if (mavelt::DecodeLzss(coded.data(), coded.size()) != std::vector<uint8_t>(data, data + size)) {
    std::abort();
  }
  return 0;
}
