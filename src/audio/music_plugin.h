#pragma once

// Music plug-ins: shared objects for "mvogg2.dll" (the newer, with fades) or "mvogg.dll" (the
// older) that can take over the music and any sound channel. Entry points, all with C linkage:
//   void Initialize(void* device)        once, with the engine's sound output (an AudioOut*)
//   void Finalize(void)                  when the window goes
//   uint8_t Open(int32_t channel, const char* path, uint32_t offset, uint32_t size)
//                                        true when the plug-in will play the file; offset and
//                                        size 0 for a loose file, else the archive entry's
//   void Close(int32_t channel)
//   void Play(int32_t channel, int32_t looping)
//   void Play2(int32_t channel, double loopStartSeconds)
//   uint8_t IsPlaying(int32_t channel)
//   void Volume(int32_t channel, int32_t hundredthsDb)      0 … −10000
//   void Fade(int32_t channel, int32_t from, int32_t to, int32_t ms, int32_t stopAtEnd)  newer

#include <array>
#include <cstdint>
#include <string>

namespace mavelt {

struct Engine;

struct MusicPlugin {
  enum class Kind { None, Older, Newer };
  using InitializeProc = void (*)(void*);
  using FinalizeProc = void (*)();
  using OpenProc = uint8_t (*)(int32_t, const char*, uint32_t, uint32_t);
  using CloseProc = void (*)(int32_t);
  using PlayProc = void (*)(int32_t, int32_t);
  using Play2Proc = void (*)(int32_t, double);
  using IsPlayingProc = uint8_t (*)(int32_t);
  using VolumeProc = void (*)(int32_t, int32_t);
  using FadeProc = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t);

  Kind kind = Kind::None;
  bool tried = false;
  InitializeProc initialize = nullptr;
  FinalizeProc finalize = nullptr;
  OpenProc open = nullptr;
  CloseProc close = nullptr;
  PlayProc play = nullptr;
  Play2Proc play2 = nullptr;
  IsPlayingProc isPlaying = nullptr;
  VolumeProc volume = nullptr;
  FadeProc fade = nullptr;
  // The channel the music plays on (the newer plug-in alternates 199 and 198).
  int32_t musicChannel = 199;
  // The music is the plug-in's.
  bool playsMusic = false;
  // Channels that currently belong to the plug-in.
  std::array<bool, 200> owns{};

  bool present() const { return kind != Kind::None; }
};

// Start-up: the newer plug-in when it can be loaded, else the older; Initialize is called.
void LoadMusicPlugin(Engine& engine);
void FinalizeMusicPlugin(Engine& engine);
// Offers a file to the plug-in on a channel: the loose file's path, or the archive, offset and
// unpacked size of its TKA entry. True when the plug-in took it.
bool OpenWithMusicPlugin(Engine& engine, int32_t channel, const std::string& name);
// Level of a script volume 0-100 as the plug-ins take it.
int32_t PluginLevelOfVolume(int32_t volume);

}  // namespace mavelt
