/*
 * Converts sounds to the device's 16-bit stereo format and adds the playing voices into one output
 * block. ToDeviceFormat has to run beforehand, because Mix reads samples as stereo frames at the
 * device rate without checking a sound's own rate or channels. The control methods change a
 * voice's state under lock_; Mix advances the positions and marks a voice ended when its sound
 * runs out, which Ended and Sounding report. Load comes before Play, since a voice without a sound
 * does not start.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mavelt {

PcmSound ToDeviceFormat(const PcmSound& in) {
  PcmSound out;
  out.rate = kDeviceRate;
  out.channels = kDeviceChannels;
  // A rate or channel count of zero or less gives an empty sound in the device format, which also
  // keeps the division by in.rate below valid.
  if (in.channels <= 0 || in.rate <= 0) return out;
  const int64_t inFrames = std::min<int64_t>(in.Frames(), kMaxSoundSeconds * in.rate);
  const int ch = in.channels;
  auto sampleAt = [&](int64_t frame, int side) -> int {
    // Mono feeds both sides; with more than two channels only the first two are used.
    int c = ch == 1 ? 0 : side;
    return in.samples[static_cast<size_t>(frame * ch + c)];
  };
  if (in.rate == kDeviceRate) {
    out.samples.resize(static_cast<size_t>(inFrames * 2));
    for (int64_t f = 0; f < inFrames; ++f) {
      out.samples[f * 2] = static_cast<int16_t>(sampleAt(f, 0));
      out.samples[f * 2 + 1] = static_cast<int16_t>(sampleAt(f, 1));
    }
    return out;
  }
  const int64_t outFrames = inFrames * kDeviceRate / in.rate;
  out.samples.resize(static_cast<size_t>(outFrames * 2));
  for (int64_t f = 0; f < outFrames; ++f) {
    // Source position in 32.32 fixed point keeps long sounds exact.
    uint64_t pos = (static_cast<uint64_t>(f) * static_cast<uint64_t>(in.rate) << 16) / kDeviceRate;
    // The low 16 bits are the fraction: for a source at half the device rate, output frame 3 lands
    // at 1.5, so i is 1, frac is 32768 and the result lies midway between frames 1 and 2.
    int64_t i = static_cast<int64_t>(pos >> 16);
    int frac = static_cast<int>(pos & 0xFFFF);
    // The last frame has no successor, so it blends with itself.
    int64_t j = std::min(i + 1, inFrames - 1);
    for (int side = 0; side < 2; ++side) {
      int a = sampleAt(i, side), b = sampleAt(j, side);
      out.samples[f * 2 + side] = static_cast<int16_t>(a + ((int64_t{b - a} * frac) >> 16));
    }
  }
  return out;
}

Mixer::Mixer() = default;

float Mixer::GainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= kSilentLevel) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  // -2000 gives 0.1, a tenth of the amplitude.
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void Mixer::Load(int voice, std::shared_ptr<const PcmSound> sound) {
  if (!Valid(voice)) return;
  std::shared_ptr<const PcmSound> old;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Voice& v = voices_[voice];
    old = std::move(v.sound);  // freed outside the lock
    v.sound = std::move(sound);
    v.position = 0;
    v.playing = false;
    v.looping = false;
  }
}

void Mixer::Play(int voice, bool looping, int64_t loopStartFrame) {
  if (!Valid(voice)) return;
  std::lock_guard<std::mutex> hold(lock_);
  Voice& v = voices_[voice];
  v.ended = false;
  if (!v.sound) return;
  int64_t frames = v.sound->Frames();
  v.looping = looping;
  // A start inside the sound leaves Mix at least one frame to read after each jump back; a start
  // at the end would keep its loop turning without progress.
  v.loopStart = std::clamp<int64_t>(loopStartFrame, 0, frames > 0 ? frames - 1 : 0);
  if (v.position >= frames) v.position = 0;
  v.playing = frames > 0;
  if (!v.playing) v.ended = true;
}

void Mixer::Release(int voice) {
  if (!Valid(voice)) return;
  // Declared outside the locked block, so that if this was the last owner the samples are freed
  // after the lock is let go.
  std::shared_ptr<const PcmSound> old;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Voice& v = voices_[voice];
    old = std::move(v.sound);
    v.sound.reset();
    v.position = 0;
    v.playing = v.looping = false;
    v.ended = true;
  }
}

void Mixer::SetLevel(int voice, int32_t hundredthsDb) {
  if (!Valid(voice)) return;
  float gain = GainOf(hundredthsDb);
  std::lock_guard<std::mutex> hold(lock_);
  voices_[voice].gain = gain;
}

bool Mixer::Ended(int voice) {
  if (!Valid(voice)) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return voices_[voice].ended;
}

bool Mixer::Sounding(int voice) {
  if (!Valid(voice)) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return voices_[voice].playing;
}

bool Mixer::Silent() {
  std::lock_guard<std::mutex> hold(lock_);
  for (const Voice& v : voices_) {
    if (v.playing) return false;
  }
  return true;
}

void Mixer::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  // Held for the whole mix, so Load and Release cannot free samples while they are being read.
  std::lock_guard<std::mutex> hold(lock_);
  int active = 0;
  for (int i = 0; i < kVoiceCount; ++i) {
    if (voices_[i].playing) active_[active++] = i;
  }
  if (active == 0) {
    std::memset(out, 0, static_cast<size_t>(frames) * kDeviceChannels * sizeof(int16_t));
    return;
  }
  if (accumulatorFrames_ < frames) {
    accumulator_.reset(new float[static_cast<size_t>(frames) * kDeviceChannels]);
    accumulatorFrames_ = frames;
  }
  float* acc = accumulator_.get();
  std::fill(acc, acc + static_cast<size_t>(frames) * kDeviceChannels, 0.0f);
  for (int a = 0; a < active; ++a) {
    Voice& v = voices_[active_[a]];
    const int16_t* data = v.sound->samples.data();
    const int64_t length = v.sound->Frames();
    const float gain = v.gain;
    int done = 0;
    while (done < frames && v.playing) {
      // With 100 frames, loopStart 40 and position 90, a request for 30 takes 10 up to the end,
      // then 20 from frame 40, leaving position 60.
      int64_t run = std::min<int64_t>(frames - done, length - v.position);
      const int16_t* src = data + v.position * kDeviceChannels;
      float* dst = acc + static_cast<size_t>(done) * kDeviceChannels;
      // A silent voice skips the adding but still advances, so it keeps its place and ends on
      // time.
      if (gain != 0.0f) {
        for (int64_t s = 0; s < run * kDeviceChannels; ++s) dst[s] += src[s] * gain;
      }
      done += static_cast<int>(run);
      v.position += run;
      if (v.position >= length) {
        if (v.looping) {
          v.position = v.loopStart;
        } else {
          v.playing = false;
          v.ended = true;
        }
      }
    }
  }
  for (int s = 0; s < frames * kDeviceChannels; ++s) {
    float x = acc[s];
    x += x >= 0 ? 0.5f : -0.5f;
    // Saturate rather than wrap: many loud voices clip, they never flip sign.
    int v = x >= 32767.0f ? 32767 : x <= -32768.0f ? -32768 : static_cast<int>(x);
    out[s] = static_cast<int16_t>(v);
  }
}

}  // namespace mavelt
