#pragma once

// The 200 sound channels: each holds one whole decoded sound on a mixer voice of the device,
// with its attenuation and the loaded, looping and playing flags.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mavelt {

struct Engine;

// The device is there (no device: every channel operation does nothing).
bool SoundDevicePresent(Engine& engine);
// Decodes a sound file's bytes (WAV by the byte scan, Ogg Vorbis by its signature) into the
// channel, released first. False when the device is absent or the data is no readable sound;
// the channel is then empty.
bool SoundChannelLoad(Engine& engine, int channel, const std::vector<uint8_t>& bytes);
// Starts the channel from its current position with the voice attenuation (channel 0) or the
// effect attenuation (1-197).
void SoundChannelPlay(Engine& engine, int channel, bool looping);
void SoundChannelRelease(Engine& engine, int channel);
void SoundChannelSetVolume(Engine& engine, int channel, int32_t attenuation);
// Playing once and not finished. A finished channel is released here; looping and idle
// channels give false.
bool SoundChannelIsPlaying(Engine& engine, int channel);
// Releases every playing channel that loops (before a load).
void ReleaseLoopingChannels(Engine& engine);

}  // namespace mavelt
