#pragma once

// Headless sound: the mixer runs by the virtual clock, the sound step at virtual times, and what
// was heard can be kept in memory and written as a WAV file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio_out.h"
#include "platform/mixer.h"

namespace mavelt {

class HeadlessAudioOut final : public AudioOut {
 public:
  explicit HeadlessAudioOut(bool record) : record_(record) {}

  bool DevicePresent() override { return true; }
  void Load(int voice, std::shared_ptr<const PcmSound> sound) override {
    mixer_.Load(voice, std::move(sound));
  }
  void Play(int voice, bool looping, int64_t loopStartFrame) override {
    mixer_.Play(voice, looping, loopStartFrame);
  }
  void Release(int voice) override { mixer_.Release(voice); }
  void SetLevel(int voice, int32_t hundredthsDb) override { mixer_.SetLevel(voice, hundredthsDb); }
  bool Ended(int voice) override { return mixer_.Ended(voice); }
  bool Sounding(int voice) override { return mixer_.Sounding(voice); }
  void StartSoundStep(std::function<int()> step) override;
  void StopSoundStep() override { step_ = nullptr; }

  // The clock moved to ms: mixes up to it, running the sound step at its virtual times.
  void AdvanceTo(uint64_t ms);
  // The mix since the start (stereo frames), when recording.
  const std::vector<int16_t>& recording() const { return recording_; }
  // Writes the recording as a 16-bit stereo WAV file; false when it cannot be written.
  bool WriteWav(const std::string& path) const;

 private:
  void MixTo(uint64_t ms);

  Mixer mixer_;
  bool record_;
  std::vector<int16_t> recording_;
  std::vector<int16_t> scratch_;
  uint64_t mixedFrames_ = 0;
  std::function<int()> step_;
  uint64_t nextStepMs_ = 0;
  uint64_t nowMs_ = 0;
};

// A 16-bit PCM WAV file image of interleaved samples.
std::vector<uint8_t> WavFileImage(const int16_t* samples, size_t count, int channels, int rate);

}  // namespace mavelt
