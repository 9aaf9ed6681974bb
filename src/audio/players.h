#pragma once

// The script's sound players: music, looped music with intro, MIDI, CD tracks, the wave player
// and the channel players, with their volumes and fades.

#include <cstdint>
#include <string>

namespace mavelt {

struct Engine;

// Music: a file of any kind the decoders know (Ogg, MP3, WAV, MIDI), on the music voice.
void PlayMusic(Engine& engine, const std::string& name, bool looping);
void StopMusic(Engine& engine);
void FadeInMusic(Engine& engine, int32_t ms);
void FadeOutMusic(Engine& engine, int32_t ms);
// The music's attenuation: stored (not while the voice-music mark is set) and given to the
// music and to channels 198 and 199.
void SetMusicVolume(Engine& engine, int32_t attenuation);

void PlayLoopMusic(Engine& engine, const std::string& intro, const std::string& loop);
void StopLoopMusic(Engine& engine);

void PlayMidi(Engine& engine, const std::string& name, bool looping);
void StopMidi(Engine& engine);

// CD track n plays the file cd/trackNN of the game folder (ogg, mp3 or wav).
void PlayCdTrack(Engine& engine, int32_t track, bool looping);
void StopCd(Engine& engine);
// The CD line's mixer volume (0-65535), which is the CD stream's level.
void SetCdVolume(Engine& engine, int32_t volume);

void PlayWave(Engine& engine, const std::string& name, bool looping);
void StopWave(Engine& engine);

// Channel players; a channel outside 0-199 is an error box.
void PlayChannelFile(Engine& engine, int32_t channel, const std::string& name, bool looping);
void LoadChannelFile(Engine& engine, int32_t channel, const std::string& name);
void PlayLoadedChannel(Engine& engine, int32_t channel, bool looping);
void StopChannel(Engine& engine, int32_t channel);
// A channel's volume on the back end that holds it (the music plug-in or the mixer).
void SetChannelAttenuation(Engine& engine, int32_t channel, int32_t attenuation);
void CheckChannelNumber(Engine& engine, int32_t channel);

// Skip mode turns fades short (an eighth) and keeps channels and the wave player quiet.
bool Skipping(Engine& engine);

}  // namespace mavelt
