/*
 * Mixes sound in step with virtual time. AdvanceTo walks the clock forward and mixes up to each
 * due sound step before running it, so what a step starts or stops is heard from that step's own
 * time onward. Progress is counted in frames already mixed, and the samples go either onto the end
 * of the recording or into a scratch buffer that the next slice overwrites.
 */
#include "platform/headless/headless_audio_out.h"

#include <algorithm>

#include "platform/files.h"

namespace mavelt {

namespace {

// Mixing happens in slices of at most this many frames.
constexpr uint64_t kSliceFrames = 4096;

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (; *tag; ++tag) out.push_back(static_cast<uint8_t>(*tag));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Rounds down, always from time zero, so the loss never adds up over many short advances. At a
// rate of 44100, 1 ms gives 44 frames but 10 ms gives 441, not 440.
uint64_t FramesAt(uint64_t ms) {
  return ms * kDeviceRate / 1000;
}

}  // namespace

std::vector<uint8_t> WavFileImage(const int16_t* samples, size_t count, int channels, int rate) {
  std::vector<uint8_t> out;
  uint32_t dataBytes = static_cast<uint32_t>(count * 2);
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size omits its own tag and size field: 44 header bytes less 8 is 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (size_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(samples[i]));
  return out;
}

void HeadlessAudioOut::StartSoundStep(std::function<int()> step) {
  step_ = std::move(step);
  nextStepMs_ = nowMs_;
}

void HeadlessAudioOut::MixTo(uint64_t ms) {
  uint64_t target = FramesAt(ms);
  if (mixedFrames_ >= target) return;
  if (mixer_.Silent()) {
    // Nothing plays until the next step or command: hours of a long wait cost nothing.
    if (record_) recording_.resize(recording_.size() + (target - mixedFrames_) * kDeviceChannels);
    mixedFrames_ = target;
    return;
  }
  while (mixedFrames_ < target) {
    int frames = static_cast<int>(std::min(target - mixedFrames_, kSliceFrames));
    int16_t* out;
    if (record_) {
      // The offset is taken before the resize and the pointer after it, because growing the vector
      // may move its storage.
      size_t at = recording_.size();
      recording_.resize(at + static_cast<size_t>(frames) * kDeviceChannels);
      out = recording_.data() + at;
    } else {
      scratch_.resize(static_cast<size_t>(frames) * kDeviceChannels);
      out = scratch_.data();
    }
    mixer_.Mix(out, frames);
    mixedFrames_ += static_cast<uint64_t>(frames);
  }
}

void HeadlessAudioOut::AdvanceTo(uint64_t ms) {
  if (ms < nowMs_) return;
  // One advance can cover several steps: with steps due every 10 ms from 0, moving to 25 runs
  // those at 0, 10 and 20, then mixes the last 5 ms.
  while (step_ && nextStepMs_ <= ms) {
    MixTo(nextStepMs_);
    nowMs_ = nextStepMs_;
    int wait = step_();
    // At least 1 ms is added, or a step returning 0 would keep this loop at the same time forever.
    nextStepMs_ += static_cast<uint64_t>(std::max(wait, 1));
  }
  MixTo(ms);
  nowMs_ = ms;
}

bool HeadlessAudioOut::WriteWav(const std::string& path) const {
  auto image = WavFileImage(recording_.data(), recording_.size(), kDeviceChannels, kDeviceRate);
  return WriteHostFileAtomic(path, image.data(), image.size());
}

}  // namespace mavelt
