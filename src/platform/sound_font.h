#pragma once

// Where the installed General MIDI sound font is.

#include <optional>
#include <string>

namespace mavelt {

// The path of a General MIDI sound font: $MAVELT_SOUNDFONT when it names a file (an empty value
// means none, for runs that must be silent), else the system's default GM font, else the
// installed TimGM6mb; nullopt when none is found.
std::optional<std::string> FindGeneralMidiSoundFont();

}  // namespace mavelt
