#pragma once

// Numeric and string variables.

#include <array>
#include <cstdint>
#include <string>

#include "core/limits.h"

namespace mavelt {

struct Variables {
  std::array<int32_t, kVariableCount> numeric{};
  std::array<std::string, kVariableCount> strings{};
  // Variables from this number up are global and persistent.
  int32_t firstGlobal = kDefaultFirstGlobal;

  void ClearLocal() {
    int32_t border =
        firstGlobal < 0 ? 0 : (firstGlobal > kVariableCount ? kVariableCount : firstGlobal);
    for (int32_t i = 0; i < border; ++i) {
      numeric[i] = 0;
      strings[i].clear();
    }
  }
  void ClearAll() {
    numeric.fill(0);
    for (auto& s : strings) s.clear();
  }
};

}  // namespace mavelt
