/*
 * Starts, stops and watches the game's sound as a whole, leaving single pieces to the channel,
 * music, MIDI, CD, wave and movie code. The state lives in engine.audio; its SoundShared part is
 * also used by the sound step and holds the pointer to the platform's output. AudioProgramStart
 * sets that pointer, so the entry points that may come first call it themselves. AudioGameReset
 * starts the sound step, and AudioWindowDestroyed or the destructor stops it. In between, the
 * housekeeping releases channels that have played out.
 */
#include "audio/audio.h"

#include "audio/channels.h"
#include "audio/decoders/midi.h"
#include "audio/players.h"
#include "core/engine.h"
#include "core/executor.h"
#include "plugins/plugin_call.h"

namespace mavelt {

namespace {

// The housekeeping releases finished channels up to this one (198 and 199 are `loopbgm`'s).
constexpr int kLastHousekeptChannel = 196;

}  // namespace

Audio::Audio() : shared(std::make_unique<SoundShared>()) {}

// When AudioWindowDestroyed has already run, threadStarted is false and the output is not asked to
// stop a second time.
Audio::~Audio() {
  // The platform outlives the engine: its sound step must stop using this state first.
  shared->stop = true;
  if (threadStarted && shared->out) shared->out->StopSoundStep();
}

void AudioProgramStart(Engine& engine) {
  Audio& a = engine.audio;
  // Only the first call does anything, so callers need not know whether another came before them.
  if (a.deviceOpened) return;
  a.deviceOpened = true;
  SoundShared& s = *a.shared;
  s.out = engine.platform.audio;
  for (auto& c : s.channels) c.attenuation = 0;
}

// Voice and effect volumes are not copied here, because SoundChannelPlay reads them from the
// persisted settings at each start.
void AudioSettingsLoaded(Engine& engine) {
  SoundShared& s = *engine.audio.shared;
  s.musicAttenuation = engine.persisted.musicAttenuation;
  s.musicBaseAttenuation = engine.persisted.musicAttenuation;
  s.bgmdownmode = engine.persisted.bgmdownmode != 0;
}

void StopAllSound(Engine& engine, bool includingEffects) {
  Audio& a = engine.audio;
  AudioProgramStart(engine);
  StopLoopMusic(engine);
  // Copied before the flag is cleared, as both branches below need to know whether the wave was
  // looping. A wave that plays once is left alone in either case.
  bool waveLooped = a.waveLooping;
  a.musicLooping = a.midiLooping = a.cdLooping = false;
  a.waveLooping = false;
  StopCd(engine);
  StopMidi(engine);
  SoundShared& s = *a.shared;
  if (includingEffects) {
    if (waveLooped) StopWave(engine);
    for (int ch = 0; ch < kSoundChannelCount; ++ch) {
      if (s.channels[ch].looping && s.channels[ch].playing) StopChannel(engine, ch);
    }
  } else if (waveLooped && s.DevicePresent() && s.out->Sounding(kWaveVoice)) {
    // The wave no longer loops: it ends at its end.
    s.out->Play(kWaveVoice, false);
  }
  StopMusic(engine);
  CloseMovie(engine);
}

// The stored names can outlast their sounds, so each is reported only while the output says that
// its voice is sounding.
HeardSound HeardNow(Engine& engine) {
  const Audio& a = engine.audio;
  const SoundShared& s = *a.shared;
  auto sounding = [&](int voice) { return s.DevicePresent() && s.out->Sounding(voice); };
  HeardSound heard;
  if (sounding(kMusicVoice)) heard.music = a.musicName;
  if (sounding(kMidiVoice)) heard.midi = a.midiName;
  if (sounding(kWaveVoice)) heard.wave = a.waveName;
  if (sounding(kCdVoice)) heard.cdTrack = a.cdTrack;
  if (sounding(kIntroChannel) || sounding(kLoopChannel)) {
    heard.intro = a.introName;
    heard.loop = a.loopName;
  }
  // Ends at 197: channels 198 and 199 are reported through the intro and loop names.
  for (int ch = kVoiceChannel; ch <= kLastEffectChannel; ++ch) {
    if (s.channels[ch].looping && sounding(ch)) heard.loopingChannels.push_back(ch);
  }
  return heard;
}

void AudioHousekeeping(Engine& engine) {
  AudioProgramStart(engine);
  SoundShared& s = *engine.audio.shared;
  // The sound step is handed only SoundShared, not the engine, so the quit state has to be copied
  // there.
  s.quitting = engine.window.quitting != 0;
  for (int ch = 0; ch <= kLastHousekeptChannel; ++ch) {
    // Called for its side effect: it releases a channel whose sound has ended. A channel started
    // without a loaded sound is cleared the same way on the next tick.
    if (s.channels[ch].playing && !s.channels[ch].looping) SoundChannelIsPlaying(engine, ch);
  }
  MovieTimerStep(engine);
}

bool AudioHousekeepingDue(Engine& engine) {
  SoundShared& s = *engine.audio.shared;
  if (MovieTimerDue(engine)) return true;
  // Without a device SoundChannelIsPlaying returns before it releases anything, so a channel
  // marked as playing would keep the housekeeping due forever.
  if (!s.DevicePresent()) return false;
  for (int ch = 0; ch <= kLastHousekeptChannel; ++ch) {
    if (s.channels[ch].playing && !s.channels[ch].looping) return true;
  }
  return false;
}

void AudioGameReset(Engine& engine) {
  Audio& a = engine.audio;
  AudioProgramStart(engine);
  LoadMusicPlugin(engine);
  if (!a.threadStarted && a.shared->out) {
    a.threadStarted = true;
    // The step keeps this bare pointer, so it must be stopped before the shared state is freed.
    SoundShared* s = a.shared.get();
    a.shared->out->StartSoundStep([s] { return SoundThreadStep(*s); });
  }
  StopAllSound(engine);
}

void PlaySystemSound(Engine& engine, const std::string& name, bool looping) {
  AudioProgramStart(engine);
  if (SoundDevicePresent(engine)) {
    PlayChannelFile(engine, kSystemSoundChannel, name, looping);
  } else {
    PlayWave(engine, name, looping);
  }
}

bool IsVoicePlaying(Engine& engine) {
  MusicPlugin& p = engine.audio.plugin;
  // For a channel the plug-in owns, only the plug-in is asked, and one without an isPlaying
  // function counts as silent. Otherwise the channel query answers; it reports a looping voice as
  // not playing.
  if (p.owns[kVoiceChannel])
    return p.isPlaying &&
           CallPlugin(engine, p.isPlaying, [&] { return p.isPlaying(kVoiceChannel); }) != 0;
  return SoundChannelIsPlaying(engine, kVoiceChannel);
}

void AudioWindowDestroyed(Engine& engine) {
  Audio& a = engine.audio;
  SoundShared& s = *a.shared;
  // The step is stopped before the channels are released, so it no longer runs while they are
  // taken down.
  s.stop = true;
  if (a.threadStarted && s.out) s.out->StopSoundStep();
  a.threadStarted = false;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    if (a.plugin.owns[ch]) {
      StopChannel(engine, ch);
    } else {
      SoundChannelRelease(engine, ch);
    }
  }
  // Comes after the loop, so the channels the plug-in owns are stopped before it is finalised.
  FinalizeMusicPlugin(engine);
  CloseMovie(engine);
}

void SetCdSwitch(Engine& engine, bool on) {
  Audio& a = engine.audio;
  bool wasOn = engine.window.cdOn != 0;
  engine.window.cdOn = on ? 1 : 0;
  if (!on) {
    if (a.shared->DevicePresent()) a.shared->out->Release(kCdVoice);
    return;
  }
  // Only a change from off to on restarts the track. With track 3 current, switching off releases
  // the voice but keeps the 3, and switching on plays 3 again with its old looping.
  if (!wasOn && a.cdTrack > 0) {
    int32_t track = a.cdTrack;
    a.cdTrack = -1;  // not "already playing": start it
    PlayCdTrack(engine, track, a.cdLooping);
  }
}

bool IsWavePlaying(Engine& engine) {
  SoundShared& s = *engine.audio.shared;
  return s.DevicePresent() && s.out->Sounding(kWaveVoice);
}

void StopWaveOnClick(Engine& engine) {
  if (!engine.window.waveStopsOnClick) return;
  // Cleared at once, so one click ends one wave and later clicks leave other waves alone.
  engine.window.waveStopsOnClick = 0;
  StopWave(engine);
}

void PlayVoiceShortcut(Engine& engine, const std::string& file, VoiceShortcut kind) {
  AudioProgramStart(engine);
  switch (kind) {
    case VoiceShortcut::Voice:
      PlayWave(engine, file, false);
      engine.window.waveStopsOnClick = 1;
      return;
    case VoiceShortcut::SecondVoice:
      PlayChannelFile(engine, kVoiceChannel, file, false);
      return;
    case VoiceShortcut::Mp3:
      engine.audio.voiceMusicMark = true;
      // The music player carries a voice here, so it gets the voice attenuation, set before
      // playing starts.
      SetMusicVolume(engine, engine.persisted.voiceAttenuation);
      PlayMusic(engine, file, false);
      return;
  }
}

}  // namespace mavelt
