#pragma once

// Sound output as the engine sees it: a mixer of numbered voices, each holding one whole decoded
// sound in the device format, with a level in hundredths of a decibel, looping and an end notice;
// and the periodic sound step that the back end runs off the script's thread (a real thread in a
// window, virtual steps headless).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mavelt {

// The device format: 44,100 Hz, 16-bit, stereo, interleaved.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
// Voices 0-199 are the script's sound channels; the stream voices after them carry music, MIDI,
// CD tracks and the wave player.
constexpr int kSoundChannelCount = 200;
constexpr int kStreamVoiceCount = 5;
constexpr int kVoiceCount = kSoundChannelCount + kStreamVoiceCount;
// Levels: 0 is full, kSilentLevel and below is silence.
constexpr int32_t kSilentLevel = -10000;

// Decoded sound: interleaved 16-bit samples at a rate with 1 or more channels.
struct PcmSound {
  int rate = kDeviceRate;
  int channels = kDeviceChannels;
  std::vector<int16_t> samples;
  int64_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Sounds are cut at this length in the device format (about 318 MB), so that no file makes
// the engine take all memory.
constexpr int64_t kMaxSoundSeconds = 30 * 60;

// The same sound at the device rate, stereo (a mono sound at full level on both sides; further
// channels beyond the first two dropped). Linear interpolation between source frames.
PcmSound ToDeviceFormat(const PcmSound& in);

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // False when no device could be opened; every other call then does nothing.
  virtual bool DevicePresent() = 0;
  // Puts a sound (device format) into a voice, stopped at its start; null empties the voice.
  virtual void Load(int voice, std::shared_ptr<const PcmSound> sound) = 0;
  // Starts from the current position (the start after Load or an end) and clears the end notice.
  // A looping voice goes back to loopStartFrame at its end.
  virtual void Play(int voice, bool looping, int64_t loopStartFrame = 0) = 0;
  // Stops and empties the voice; the end notice is set.
  virtual void Release(int voice) = 0;
  virtual void SetLevel(int voice, int32_t hundredthsDb) = 0;
  // The end notice: set when a voice stopped (it played to its end once, or was released) and
  // not yet cleared by Play.
  virtual bool Ended(int voice) = 0;
  // True while the voice plays (looping or not).
  virtual bool Sounding(int voice) = 0;
  // Runs step until StopSoundStep, waiting after each call as many milliseconds as it returns.
  virtual void StartSoundStep(std::function<int()> step) = 0;
  virtual void StopSoundStep() = 0;
};

}  // namespace mavelt
