#include "graphics/blend.h"

namespace mavelt {

namespace {

constexpr MulTable BuildMulTable() {
  MulTable t{};
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) t[a][b] = static_cast<uint8_t>(a * b / 255);
  }
  return t;
}

}  // namespace

constinit const MulTable mulTable = BuildMulTable();

}  // namespace mavelt
