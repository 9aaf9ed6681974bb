#include "audio/channels.h"

#include <cstring>
#include <memory>

#include "audio/decoders/vorbis.h"
#include "audio/decoders/wav.h"
#include "core/engine.h"

namespace mavelt {

namespace {

bool Valid(int channel) {
  return channel >= 0 && channel < kSoundChannelCount;
}

}  // namespace

bool SoundDevicePresent(Engine& engine) {
  return engine.audio.shared->DevicePresent();
}

bool SoundChannelLoad(Engine& engine, int channel, const std::vector<uint8_t>& bytes) {
  SoundShared& s = *engine.audio.shared;
  if (!Valid(channel) || !s.DevicePresent()) return false;
  SoundChannelRelease(engine, channel);
  std::optional<PcmSound> pcm;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    pcm = DecodeVorbis(bytes.data(), bytes.size());
    // A short Ogg sound fills a buffer of at least one second; the rest is silence.
    if (pcm && pcm->Frames() < pcm->rate) {
      pcm->samples.resize(static_cast<size_t>(pcm->rate) * pcm->channels, 0);
    }
  } else {
    pcm = DecodeWav(bytes.data(), bytes.size());
  }
  if (!pcm) return false;
  s.out->Load(channel, std::make_shared<PcmSound>(ToDeviceFormat(*pcm)));
  s.channels[channel].loaded = true;
  return true;
}

void SoundChannelPlay(Engine& engine, int channel, bool looping) {
  SoundShared& s = *engine.audio.shared;
  if (!Valid(channel)) return;
  ChannelFlags& c = s.channels[channel];
  c.looping = looping;
  c.playing = true;
  if (channel == kVoiceChannel) {
    SoundChannelSetVolume(engine, channel, engine.persisted.voiceAttenuation);
  } else if (channel <= kLastEffectChannel) {
    SoundChannelSetVolume(engine, channel, engine.persisted.effectAttenuation);
  }
  if (c.loaded && s.DevicePresent()) s.out->Play(channel, looping);
}

void SoundChannelRelease(Engine& engine, int channel) {
  SoundShared& s = *engine.audio.shared;
  if (!Valid(channel)) return;
  ChannelFlags& c = s.channels[channel];
  c.playing = false;
  if (c.loaded) {
    if (s.out) s.out->Release(channel);
    c.loaded = false;
  }
}

void SoundChannelSetVolume(Engine& engine, int channel, int32_t attenuation) {
  SoundShared& s = *engine.audio.shared;
  if (!Valid(channel)) return;
  s.channels[channel].attenuation = attenuation;
  if (!s.channels[channel].loaded || !s.DevicePresent()) return;
  // A level above full (a volume over 100) is refused by the device; the old level stays.
  int32_t level = LevelOfAttenuation(attenuation);
  if (level > 0) return;
  s.out->SetLevel(channel, level);
}

bool SoundChannelIsPlaying(Engine& engine, int channel) {
  SoundShared& s = *engine.audio.shared;
  if (!Valid(channel) || !s.DevicePresent()) return false;
  ChannelFlags& c = s.channels[channel];
  if (!c.playing || c.looping) return false;
  // A channel started without a sound ends at once (it would otherwise count as playing forever
  // and hold voice waits and the ducking).
  if (!c.loaded || s.out->Ended(channel)) {
    SoundChannelRelease(engine, channel);
    return false;
  }
  return true;
}

void ReleaseLoopingChannels(Engine& engine) {
  SoundShared& s = *engine.audio.shared;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    ChannelFlags& c = s.channels[ch];
    if (c.loaded && c.playing && c.looping) SoundChannelRelease(engine, ch);
  }
}

}  // namespace mavelt
