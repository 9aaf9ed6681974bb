// MIDI renderer: any bytes as a MIDI file render (at most a second) or fail cleanly. The module
// is the one this build made, wherever the target runs from.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/decoders/midi.h"
#include "fuzz_require.h"
#include "platform/sound_font.h"

namespace {

std::unique_ptr<mavelt::MidiSynth>& Synth() {
  static std::unique_ptr<mavelt::MidiSynth> synth;
  return synth;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto font = mavelt::FindGeneralMidiSoundFont();
  mavelt::fuzz::Require(font.has_value(), "no General MIDI sound font is installed");
  Synth() = std::make_unique<mavelt::MidiSynth>();
  std::string why;
  mavelt::fuzz::Require(Synth()->Open(*font, &why, MAVELT_MIDI_MODULE), why);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pcm = Synth()->Render(data, size, 1);
  if (pcm && pcm->Frames() > 2 * mavelt::kDeviceRate) __builtin_trap();
  return 0;
}
