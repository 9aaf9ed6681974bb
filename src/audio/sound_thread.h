#pragma once

// The sound thread's side of the audio: the one struct that crosses threads (the sound lock, the
// music attenuations, the `loopbgm` state, the channel flags) and the step that the platform
// runs every 5 ms (50 ms when idle): ducking the music under the voice and switching `loopbgm`
// from its intro to its loop.

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/audio_out.h"

namespace mavelt {

constexpr int kIntroChannel = 198;
constexpr int kLoopChannel = 199;
// The sound step's pauses.
constexpr int kSoundStepMs = 5;
constexpr int kSoundIdleStepMs = 50;

// Level in hundredths of a decibel of an attenuation 0-100: −25 per step, 100 silent.
constexpr int32_t LevelOfAttenuation(int32_t attenuation) {
  return attenuation >= 100 ? kSilentLevel : -25 * attenuation;
}

// A lock that a thread may try while it holds it (headless, the sound step runs on the script's
// thread, inside a wait that may hold the lock): try_lock then fails instead of being undefined.
class SoundLock {
 public:
  bool try_lock() {
    bool expected = false;
    return held_.compare_exchange_strong(expected, true, std::memory_order_acquire);
  }
  void lock() {
    while (!try_lock()) std::this_thread::yield();
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

struct ChannelFlags {
  std::atomic<bool> loaded{false};
  std::atomic<bool> looping{false};
  std::atomic<bool> playing{false};
  std::atomic<int32_t> attenuation{0};
};

struct SoundShared {
  AudioOut* out = nullptr;  // null: no device
  SoundLock soundLock;
  std::array<ChannelFlags, kSoundChannelCount> channels;
  std::atomic<int32_t> musicAttenuation{0};
  std::atomic<int32_t> musicBaseAttenuation{0};
  std::atomic<int32_t> loopbgmState{0};  // 0 idle, 1 intro playing, 2 loop playing
  std::atomic<bool> bgmdownmode{false};
  std::atomic<bool> fading{false};
  std::atomic<bool> quitting{false};
  std::atomic<bool> moviePlaying{false};
  std::atomic<bool> stop{false};
  // The music plug-in's Volume entry and its music channel while it plays the music (-1 when
  // not), so that ducking reaches plug-in music too.
  std::atomic<void (*)(int32_t, int32_t)> pluginVolume{nullptr};
  std::atomic<int32_t> pluginMusicChannel{-1};
  // Sound thread only: milliseconds since the ducking last changed the music.
  int32_t sinceDuckChangeMs = 0;

  bool DevicePresent() const { return out && out->DevicePresent(); }
};

// One pass of the sound thread; returns the milliseconds to wait before the next.
int SoundThreadStep(SoundShared& shared);
// Gives the music voice and channels 198 and 199 the level of a music attenuation.
void ApplyMusicLevel(SoundShared& shared, int32_t attenuation);

}  // namespace mavelt
