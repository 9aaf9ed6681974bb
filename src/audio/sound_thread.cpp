#include "audio/sound_thread.h"

#include <mutex>

#include "audio/audio.h"

namespace mavelt {

namespace {

// The ducking moves the music at most once in this many milliseconds, by this many steps.
constexpr int32_t kDuckIntervalMs = 8;
constexpr int32_t kDuckStep = 2;

// Channel 0 plays a voice that has not ended (looping voices do not count).
bool VoicePlaying(SoundShared& s) {
  ChannelFlags& c = s.channels[kVoiceChannel];
  return s.DevicePresent() && c.loaded && c.playing && !c.looping && !s.out->Ended(kVoiceChannel);
}

void DuckStep(SoundShared& s) {
  if (s.fading) return;
  int32_t a = s.musicAttenuation;
  int32_t base = s.musicBaseAttenuation;
  int32_t baseVolume = kFullVolume - base;
  bool changed = false;
  if (VoicePlaying(s)) {
    if (kFullVolume - a > baseVolume / 2 && s.sinceDuckChangeMs > kDuckIntervalMs) {
      a += kDuckStep;
      if (kFullVolume - a < baseVolume / 4) a = kFullVolume - baseVolume / 2;
      changed = true;
    }
  } else if (a != base && s.sinceDuckChangeMs > kDuckIntervalMs) {
    a -= kDuckStep;
    if (a < base) a = base;
    changed = true;
  }
  if (changed) {
    s.musicAttenuation = a;
    ApplyMusicLevel(s, a);
    s.sinceDuckChangeMs = 0;
  }
}

// The intro on channel 198 ended: the loop on channel 199 starts looping.
bool LoopMusicStep(SoundShared& s) {
  std::unique_lock<SoundLock> hold(s.soundLock, std::try_to_lock);
  if (!hold.owns_lock()) return true;  // a command holds it; look again next time
  if (s.loopbgmState != 1) return false;
  ChannelFlags& intro = s.channels[kIntroChannel];
  if (s.DevicePresent() && intro.playing && !s.out->Ended(kIntroChannel)) return true;
  intro.playing = false;
  if (intro.loaded) {
    s.out->Release(kIntroChannel);
    intro.loaded = false;
  }
  ChannelFlags& loop = s.channels[kLoopChannel];
  loop.playing = true;
  loop.looping = true;
  if (loop.loaded && s.DevicePresent()) s.out->Play(kLoopChannel, true);
  s.loopbgmState = 2;
  return true;
}

}  // namespace

void ApplyMusicLevel(SoundShared& s, int32_t attenuation) {
  int32_t level = LevelOfAttenuation(attenuation);
  int32_t pluginChannel = s.pluginMusicChannel;
  auto volume = s.pluginVolume.load();
  if (pluginChannel >= 0 && volume) volume(pluginChannel, level);
  if (!s.DevicePresent()) return;
  s.out->SetLevel(kMusicVoice, level);
  for (int ch : {kIntroChannel, kLoopChannel}) {
    s.channels[ch].attenuation = attenuation;
    s.out->SetLevel(ch, level);
  }
  if (s.moviePlaying) s.out->SetLevel(kMovieVoice, MovieLevelOfAttenuation(attenuation));
}

int SoundThreadStep(SoundShared& s) {
  if (s.stop) return kSoundIdleStepMs;
  bool busy = false;
  // Ducking and the loop switch both run in every pass, so that `loopbgm` still reaches its
  // loop while `bgmdownmode` is on.
  if (s.bgmdownmode && !s.moviePlaying && !s.quitting) {
    DuckStep(s);
    s.sinceDuckChangeMs += kSoundStepMs;
    busy = true;
  }
  if (s.loopbgmState == 1 && LoopMusicStep(s)) busy = true;
  return busy ? kSoundStepMs : kSoundIdleStepMs;
}

}  // namespace mavelt
