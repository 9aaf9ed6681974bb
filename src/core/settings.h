#pragma once

// Settings made by the definition block and read by the rest of the engine.

#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

struct DefineSettings {
  std::string caption;
  int32_t globalon = 0;
  int32_t errorsave = 0;
  int32_t noloaderror = 0;
  int32_t englishdialog = 0;
  int32_t filelog = 0;
  int32_t labellog = 0;
  std::string defaultFont;  // Shift-JIS face name
  std::string saveDir;
  // config.txt asked for CD music to stop at once instead of fading.
  int32_t cdFadeOff = 0;
};

}  // namespace mavelt
