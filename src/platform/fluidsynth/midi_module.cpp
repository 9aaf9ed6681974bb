// The MIDI synthesizer module: standard MIDI files rendered offline through FluidSynth.

#include <fluidsynth.h>

#include <chrono>

#include "platform/midi_module.h"

namespace mavelt {

namespace {

constexpr int kRenderBlockFrames = 1024;
constexpr int kStereo = 2;
// The longest one render call works: past it the sound ends where it got to, so that no file
// holds the game longer.
constexpr std::chrono::seconds kRenderBudget{20};
// The longest a playing file's position may stand still: a tick lasts at most 16.8 s (the
// slowest tempo over one tick a beat), so a player whose position stands still longer makes no
// progress and its file ends there.
constexpr int kStallSeconds = 20;

struct Synth {
  fluid_settings_t* settings;
  fluid_synth_t* synth;
  int sampleRate;
};

void* Open(const char* soundFontPath, int sampleRate) {
  // FluidSynth's own messages would go to the terminal; the engine reports what matters.
  for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
  // Rendering offline: the player's clock is the samples written, not the wall clock.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, soundFontPath, 1) == FLUID_FAILED) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return nullptr;
  }
  return new Synth{settings, synth, sampleRate};
}

bool Render(void* handle, const uint8_t* data, size_t size, int64_t maxFrames, MidiSink sink,
            void* context) {
  const Synth& s = *static_cast<Synth*>(handle);
  fluid_synth_t* synth = s.synth;
  fluid_synth_system_reset(synth);
  fluid_player_t* player = new_fluid_player(synth);
  if (!player) return false;
  bool played = false;
  if (fluid_player_add_mem(player, data, size) == FLUID_OK &&
      fluid_player_play(player) == FLUID_OK) {
    played = true;
    const auto deadline = std::chrono::steady_clock::now() + kRenderBudget;
    const int64_t stallFrames = static_cast<int64_t>(kStallSeconds) * s.sampleRate;
    int lastTick = -1;
    int64_t lastMove = 0;
    int16_t block[kRenderBlockFrames * kStereo];
    for (int64_t frames = 0;
         fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < maxFrames;
         frames += kRenderBlockFrames) {
      if (fluid_synth_write_s16(synth, kRenderBlockFrames, block, 0, kStereo, block, 1, kStereo) !=
          FLUID_OK) {
        break;
      }
      sink(context, block, kRenderBlockFrames);
      const int tick = fluid_player_get_current_tick(player);
      if (tick != lastTick) {
        lastTick = tick;
        lastMove = frames;
      } else if (frames - lastMove >= stallFrames) {
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  return played;
}

void Close(void* handle) {
  Synth* s = static_cast<Synth*>(handle);
  delete_fluid_synth(s->synth);
  delete_fluid_settings(s->settings);
  delete s;
}

constexpr MidiModule kModule{kMidiModuleVersion, Open, Render, Close};

}  // namespace

}  // namespace mavelt

// C linkage keeps the name unmangled and default visibility keeps it exported, so that it can be
// looked up by name.
extern "C" __attribute__((visibility("default"))) const mavelt::MidiModule* mavelt_midi_module() {
  return &mavelt::kModule;
}
