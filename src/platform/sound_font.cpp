/*
 * Picks the first sound font file that exists, with an environment variable taking the place of
 * the fixed list.
 */
#include "platform/sound_font.h"

#include <cstdlib>
#include <filesystem>

namespace mavelt {

std::optional<std::string> FindGeneralMidiSoundFont() {
  std::error_code ec;
  if (const char* chosen = std::getenv("MAVELT_SOUNDFONT")) {
    if (*chosen && std::filesystem::is_regular_file(chosen, ec)) return std::string(chosen);
    // A variable that is set is final: a wrong path gives no font, not one from the list.
    return std::nullopt;
  }
  static const char* const kCandidates[] = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/soundfonts/default.sf2",
  };
  for (const char* path : kCandidates) {
    // With the error code argument, a failed lookup gives false instead of an exception.
    if (std::filesystem::is_regular_file(path, ec)) return std::string(path);
  }
  return std::nullopt;
}

}  // namespace mavelt
