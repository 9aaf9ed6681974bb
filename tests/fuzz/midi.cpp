// MIDI renderer: any bytes as a MIDI file render (at most a second) or fail cleanly.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/decoders/midi.h"
#include "platform/sound_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<mavelt::MidiSynth> synth = [] {
    auto s = std::make_unique<mavelt::MidiSynth>();
    if (auto font = mavelt::FindGeneralMidiSoundFont()) s->Open(*font);
    return s;
  }();
  auto pcm = synth->Render(data, size, 1);
  if (pcm && pcm->Frames() > 2 * mavelt::kDeviceRate) __builtin_trap();
  return 0;
}
