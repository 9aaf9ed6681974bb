#pragma once

// The MIDI synthesizer module (mavelt-midi.so): FluidSynth behind a small C table, loaded on the
// first MIDI file so that runs without MIDI never load FluidSynth and the sound-server, SDL and
// display libraries it links.

#include <cstddef>
#include <cstdint>

namespace mavelt {

inline constexpr const char* kMidiModuleName = "mavelt-midi.so";
inline constexpr const char* kMidiModuleSymbol = "mavelt_midi_module";
inline constexpr int kMidiModuleVersion = 1;

// Receives rendered sound, interleaved 16-bit stereo.
using MidiSink = void (*)(void* context, const int16_t* samples, size_t frames);

struct MidiModule {
  int version;
  // A synthesizer at sampleRate with the sound font loaded, or null.
  void* (*open)(const char* soundFontPath, int sampleRate);
  // Renders a standard MIDI file from its start to its end or maxFrames, whichever comes first,
  // into sink; false when the data does not play.
  bool (*render)(void* synth, const uint8_t* data, size_t size, int64_t maxFrames, MidiSink sink,
                 void* context);
  void (*close)(void* synth);
};

using MidiModuleFunction = const MidiModule* (*)();

}  // namespace mavelt
