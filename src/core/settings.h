#pragma once

// Settings made by the definition block and read by the rest of the engine.

#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

// At most this many registrations of each kind (`spi`, `soundpressplgin`).
constexpr size_t kMaxRegistrations = 50;
// Text settings keep at most this many bytes.
constexpr size_t kMaxSettingText = 255;

struct DefineSettings {
  std::string caption;
  int32_t globalon = 0;
  int32_t savenumber = 9;
  int32_t errorsave = 0;
  int32_t noloaderror = 0;
  int32_t nodv = 0;
  int32_t englishdialog = 0;
  int32_t filelog = 0;
  int32_t labellog = 0;
  int32_t jpegmode = 0;
  int32_t modeWaveDemo = 0;
  int32_t modeKanade = 0;
  int32_t modeSaya = 0;
  int32_t modeExt = 0;
  int32_t usewheel = 0;
  int32_t useescspc = 0;
  int32_t clickskippage = 0;
  int32_t maxkaisoupage = 16;
  int32_t delbgmvol = 0;
  std::string defaultFont;  // Shift-JIS face name; empty means the built-in default
  std::string saveDir;
  std::string fileLogName = "Mvltflog.dat";
  std::string labelLogName = "Mvltllog.dat";
  std::vector<std::string> pictureDecoders;    // `spi`: "path|extension", lower case
  std::vector<std::string> soundPressPlugins;  // `soundpressplgin`
  std::string fontDll;                         // `dllfont`; empty: off
  // config.txt asked for CD music to stop at once instead of fading.
  int32_t cdFadeOff = 0;
};

}  // namespace mavelt
