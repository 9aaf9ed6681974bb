#pragma once

// MIDI files rendered whole through FluidSynth with a General MIDI sound font.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio_out.h"

namespace mavelt {

class MidiSynth {
 public:
  MidiSynth() = default;
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;
  ~MidiSynth();

  // Loads the sound font; false when it cannot be loaded.
  bool Open(const std::string& soundFontPath);
  bool IsOpen() const { return synth_ != nullptr; }
  // The sound of a standard MIDI file at the device rate, at most maxSeconds long; nullopt when
  // the synthesizer is not open or the data is no MIDI file.
  std::optional<PcmSound> Render(const uint8_t* data, size_t size, int maxSeconds);

 private:
  void* settings_ = nullptr;  // fluid_settings_t
  void* synth_ = nullptr;     // fluid_synth_t
};

}  // namespace mavelt
