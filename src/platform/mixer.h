#pragma once

// The software mixer behind both audio back ends: voices of whole sounds in the device format,
// mixed with saturation into 16-bit stereo. Control calls and Mix may come from different
// threads; one lock guards the voices.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio_out.h"

namespace mavelt {

class Mixer {
 public:
  Mixer();
  void Load(int voice, std::shared_ptr<const PcmSound> sound);
  void Play(int voice, bool looping, int64_t loopStartFrame);
  void Release(int voice);
  void SetLevel(int voice, int32_t hundredthsDb);
  bool Ended(int voice);
  bool Sounding(int voice);
  // No voice plays: a mix would be silence and change nothing.
  bool Silent();
  // Adds the next frames of every playing voice into out (frames × 2 samples), overwriting it.
  void Mix(int16_t* out, int frames);

  // Linear gain of a level in hundredths of a decibel (0 at kSilentLevel and below).
  static float GainOf(int32_t hundredthsDb);

 private:
  struct Voice {
    std::shared_ptr<const PcmSound> sound;
    int64_t position = 0;  // frame
    int64_t loopStart = 0;
    float gain = 1.0f;
    bool playing = false;
    bool looping = false;
    bool ended = false;
  };
  static bool Valid(int voice) { return voice >= 0 && voice < kVoiceCount; }
  std::mutex lock_;
  std::array<Voice, kVoiceCount> voices_;
  std::array<int32_t, kVoiceCount> active_{};  // indices of playing voices, for Mix
  std::unique_ptr<float[]> accumulator_;
  int accumulatorFrames_ = 0;
};

}  // namespace mavelt
