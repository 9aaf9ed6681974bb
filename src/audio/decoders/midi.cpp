/*
 * Turns a MIDI file into one sound in memory through a synthesizer held in a loadable module. Open
 * loads the module, checks its version and creates the synthesizer, and without that Render
 * returns nothing. Render checks the bytes first, then the module hands back blocks of samples
 * that a callback appends to the result.
 */
#include "audio/decoders/midi.h"

#include "audio/decoders/midi_file.h"
#include "platform/midi_module.h"
#include "platform/posix/library.h"

namespace mavelt {

namespace {

// The context is the PcmSound that Render passes in. A frame is one sample for each device
// channel, so the count is multiplied by the channels.
void AppendSamples(void* context, const int16_t* samples, size_t frames) {
  auto& out = static_cast<PcmSound*>(context)->samples;
  out.insert(out.end(), samples, samples + frames * kDeviceChannels);
}

}  // namespace

MidiSynth::MidiSynth() = default;

MidiSynth::~MidiSynth() {
  if (synth_) module_->close(synth_);
}

bool MidiSynth::Open(const std::string& soundFontPath, std::string* error,
                     const std::string& modulePath) {
  // Once open, later calls succeed at once and ignore the paths they are given.
  if (synth_) return true;
  if (!library_) {
    std::string reason;
    // Resident: FluidSynth's OpenMP threads outlive the synthesizer.
    library_ = modulePath.empty() ? OpenProgramModule(kMidiModuleName, &reason, true)
                                  : Library::Open(modulePath, &reason, true);
    if (!library_) {
      if (error) *error = "cannot load " + std::string(kMidiModuleName) + ": " + reason;
      return false;
    }
    auto entry = reinterpret_cast<MidiModuleFunction>(library_->Symbol(kMidiModuleSymbol));
    module_ = entry ? entry() : nullptr;
    if (!module_ || module_->version != kMidiModuleVersion) {
      module_ = nullptr;
      library_.reset();
      if (error) *error = std::string(kMidiModuleName) + " is not this program's MIDI module";
      return false;
    }
  }
  // If this fails the module stays loaded, so another call to Open goes straight to the sound
  // font.
  synth_ = module_->open(soundFontPath.c_str(), kDeviceRate);
  if (!synth_ && error) *error = "cannot load the sound font " + soundFontPath;
  return synth_ != nullptr;
}

std::optional<PcmSound> MidiSynth::Render(const uint8_t* data, size_t size, int maxSeconds,
                                          std::string* fault) {
  if (!synth_) return std::nullopt;
  size_t checked = 0;
  std::string why = MidiFileFault(data, size, &checked);
  if (!why.empty()) {
    if (fault) *fault = std::move(why);
    return std::nullopt;
  }
  PcmSound pcm;
  pcm.rate = kDeviceRate;
  pcm.channels = kDeviceChannels;
  const int64_t limit = static_cast<int64_t>(maxSeconds) * kDeviceRate;
  // Passes the checked length, not size, so bytes after the last declared track stay out of the
  // synthesizer.
  if (!module_->render(synth_, data, checked, limit, AppendSamples, &pcm)) {
    if (fault) *fault = "the synthesizer does not play it";
    return std::nullopt;
  }
  return pcm;
}

}  // namespace mavelt
