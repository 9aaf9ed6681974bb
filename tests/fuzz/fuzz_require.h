#pragma once

// Start-up checks of the fuzz targets: a target whose subject is missing (a module, a sound
// font, the fonts) would run every input through nothing and report a clean run, so it stops at
// once with the reason instead.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mavelt::fuzz {

inline void Require(bool present, const std::string& what) {
  if (present) return;
  std::fprintf(stderr, "fuzz target: %s; nothing would be tested\n", what.c_str());
  std::abort();
}

}  // namespace mavelt::fuzz
