#pragma once

// MIDI files rendered whole through the synthesizer module (FluidSynth) with a General MIDI
// sound font. The module is loaded when the synthesizer is opened, on the first MIDI file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_out.h"

namespace mavelt {

class Library;
struct MidiModule;

class MidiSynth {
 public:
  MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;
  ~MidiSynth();

  // Loads the module (the one beside the program, or the one at modulePath when given) and the
  // sound font; false with *error (when given) when either fails.
  bool Open(const std::string& soundFontPath, std::string* error = nullptr,
            const std::string& modulePath = {});
  bool IsOpen() const { return synth_ != nullptr; }
  // The sound of a standard MIDI file at the device rate, at most maxSeconds long; nullopt when
  // the synthesizer is not open or the data is no MIDI file it may read (then with *fault, when
  // given, saying why: the file is checked before FluidSynth reads it).
  std::optional<PcmSound> Render(const uint8_t* data, size_t size, int maxSeconds,
                                 std::string* fault = nullptr);

 private:
  // The synthesizer goes before the module that holds its code.
  std::unique_ptr<Library> library_;
  const MidiModule* module_ = nullptr;
  void* synth_ = nullptr;
};

}  // namespace mavelt
