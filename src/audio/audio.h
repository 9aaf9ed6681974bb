#pragma once

// Audio state: the players of the script (music, looped music with intro, MIDI, CD tracks, the
// wave player, the 200 sound channels), their volumes and the operations other folders call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/movie.h"
#include "audio/music_plugin.h"
#include "audio/sound_thread.h"

namespace mavelt {

struct Engine;
class MidiSynth;

// Sound channels: 0 voice, 1-197 effects (10 also the system sounds), 198 and 199 the intro and
// loop of `loopbgm`.
constexpr int kVoiceChannel = 0;
constexpr int kFirstEffectChannel = 1;
constexpr int kLastEffectChannel = 197;
constexpr int kSystemSoundChannel = 10;
// Attenuations: 0 full, 100 silent; the script's volumes are 100 minus them.
constexpr int32_t kFullVolume = 100;
// The CD line's mixer volume runs 0-65535.
constexpr int32_t kCdMixerMax = 65535;

// Stream voices of the mixer, after the sound channels.
constexpr int kMusicVoice = kSoundChannelCount;
constexpr int kMidiVoice = kSoundChannelCount + 1;
constexpr int kCdVoice = kSoundChannelCount + 2;
constexpr int kWaveVoice = kSoundChannelCount + 3;
constexpr int kMovieVoice = kSoundChannelCount + 4;

struct Audio {
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // What the sound thread shares with the script's thread.
  std::unique_ptr<SoundShared> shared;
  bool threadStarted = false;
  bool deviceOpened = false;

  // Music.
  std::string musicName;
  bool musicLooping = false;
  bool musicSaved = false;
  std::string loopPointText;
  bool loopPointSet = false;
  bool voiceMusicMark = false;
  // MIDI, CD, wave.
  std::string midiName;
  bool midiLooping = false;
  int32_t cdTrack = -1;
  bool cdLooping = false;
  int32_t cdVolume = kCdMixerMax;
  int32_t cdRestoreVolume = -1;
  std::string waveName;
  bool waveLooping = false;
  // `loopbgm`.
  std::string introName;
  std::string loopName;
  // The `loopbgm` fade-out runs (and holds the sound lock).
  bool loopFadeRunning = false;
  // Fade times (ms).
  int32_t fadeOutMs = 0;
  int32_t fadeInMs = 0;
  int32_t cdFadeOutMs = 0;

  // The music plug-in, when one is present.
  MusicPlugin plugin;
  // The synthesizer, made at the first MIDI file; one warning when no sound font is found.
  std::unique_ptr<MidiSynth> midi;
  bool midiTried = false;

  // The movie of `avi`, `mpegplay`, `mpegplay2` and `movie`.
  MovieState movie;
};

// What is heard at a moment: each player's name while its voice sounds (Shift-JIS, empty when
// silent), the CD track (-1 none), the `loopbgm` names while either part plays, and the voice
// and effect channels that loop.
struct HeardSound {
  std::string music, midi, wave, intro, loop;
  int32_t cdTrack = -1;
  std::vector<int> loopingChannels;
};
HeardSound HeardNow(Engine& engine);

// Program start: the channel set on the platform's device, the settings' volumes.
void AudioProgramStart(Engine& engine);
// After the settings file was read: its volumes and ducking switch take effect.
void AudioSettingsLoaded(Engine& engine);
// Stops music, `loopbgm`, MIDI and CD; with effects also a looping wave and every looping
// channel (channels that play once keep playing); and closes any movie.
void StopAllSound(Engine& engine, bool includingEffects = true);
// Timer 1's housekeeping step.
void AudioHousekeeping(Engine& engine);
// Whether a tick of the housekeeping could change anything: a sound channel plays that it
// releases when it ends (whose end, too, waits poll through the voice and channel queries).
bool AudioHousekeepingDue(Engine& engine);
// Game start: the sound thread's first start, then the reset's stop.
void AudioGameReset(Engine& engine);
// Menu and click sounds: on channel 10, or through the wave player without a device.
void PlaySystemSound(Engine& engine, const std::string& name, bool looping);
// The voice on channel 0 is still playing (through the music plug-in when it owns the channel).
bool IsVoicePlaying(Engine& engine);
// The window is destroyed: the sound thread stops, every channel is released and the music
// plug-in is finalised.
void AudioWindowDestroyed(Engine& engine);
// The menu's CD switch: off stops the track (its number stays current); on plays the current
// track again.
void SetCdSwitch(Engine& engine, bool on);
// The wave player is sounding (click waits wait for it).
bool IsWavePlaying(Engine& engine);
// A left-button release: stops a wave started with stop-on-click.
void StopWaveOnClick(Engine& engine);

}  // namespace mavelt
