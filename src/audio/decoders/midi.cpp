#include "audio/decoders/midi.h"

#include <fluidsynth.h>

#include <cstring>

namespace mavelt {

namespace {

constexpr int kRenderBlockFrames = 1024;

fluid_settings_t* Settings(void* p) {
  return static_cast<fluid_settings_t*>(p);
}
fluid_synth_t* Synth(void* p) {
  return static_cast<fluid_synth_t*>(p);
}

}  // namespace

MidiSynth::~MidiSynth() {
  if (synth_) delete_fluid_synth(Synth(synth_));
  if (settings_) delete_fluid_settings(Settings(settings_));
}

bool MidiSynth::Open(const std::string& soundFontPath) {
  if (synth_) return true;
  // FluidSynth's own messages would go to the terminal; the engine reports what matters.
  for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  fluid_settings_setnum(settings, "synth.sample-rate", kDeviceRate);
  // Rendering offline: the player's clock is the samples written, not the wall clock.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, soundFontPath.c_str(), 1) == FLUID_FAILED) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  settings_ = settings;
  synth_ = synth;
  return true;
}

std::optional<PcmSound> MidiSynth::Render(const uint8_t* data, size_t size, int maxSeconds) {
  if (!synth_ || size < 14 || std::memcmp(data, "MThd", 4) != 0) return std::nullopt;
  fluid_synth_t* synth = Synth(synth_);
  fluid_synth_system_reset(synth);
  fluid_player_t* player = new_fluid_player(synth);
  if (!player) return std::nullopt;
  std::optional<PcmSound> result;
  if (fluid_player_add_mem(player, data, size) == FLUID_OK &&
      fluid_player_play(player) == FLUID_OK) {
    PcmSound pcm;
    pcm.rate = kDeviceRate;
    pcm.channels = kDeviceChannels;
    const int64_t limit = static_cast<int64_t>(maxSeconds) * kDeviceRate;
    int16_t block[kRenderBlockFrames * kDeviceChannels];
    int64_t frames = 0;
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < limit) {
      if (fluid_synth_write_s16(synth, kRenderBlockFrames, block, 0, 2, block, 1, 2) != FLUID_OK) {
        break;
      }
      pcm.samples.insert(pcm.samples.end(), block, block + kRenderBlockFrames * kDeviceChannels);
      frames += kRenderBlockFrames;
    }
    result = std::move(pcm);
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  return result;
}

}  // namespace mavelt
