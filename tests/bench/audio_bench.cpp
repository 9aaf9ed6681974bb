// Sound: mixing one second of 32 playing channels plus music against the second it lasts, and
// the time from a `dwave` to its first sample in the device's buffer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../unit/audio_test_sounds.h"
#include "platform/posix/posix_files.h"
#include "audio/audio.h"
#include "audio/players.h"
#include "core/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/mixer.h"

namespace {

// The SDL device's buffer: a new sound is in the buffer the device asks for next.
constexpr int kDeviceBufferFrames = 512;

std::shared_ptr<mavelt::PcmSound> Tone(double hz, int ms) {
  mavelt::PcmSound mono{mavelt::kDeviceRate, 1, mavelt::test::Sine(hz, ms, 3000)};
  return std::make_shared<mavelt::PcmSound>(mavelt::ToDeviceFormat(mono));
}

// One second of the device's output, in its buffer-sized calls, with 32 looping channels at
// assorted levels and a music voice. The counter `core_percent` is the share of one core that
// mixing takes in real time.
void BM_Mix32ChannelsAndMusicOneSecond(benchmark::State& state) {
  mavelt::Mixer mixer;
  for (int ch = 1; ch <= 32; ++ch) {
    mixer.Load(ch, Tone(200 + 37 * ch, 700 + 13 * ch));
    mixer.SetLevel(ch, -25 * (ch % 40));
    mixer.Play(ch, true, 0);
  }
  mixer.Load(mavelt::kMusicVoice, Tone(440, 3000));
  mixer.Play(mavelt::kMusicVoice, true, 0);
  std::vector<int16_t> buffer(kDeviceBufferFrames * mavelt::kDeviceChannels);
  const int calls = mavelt::kDeviceRate / kDeviceBufferFrames + 1;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) mixer.Mix(buffer.data(), kDeviceBufferFrames);
    benchmark::DoNotOptimize(buffer.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["core_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Mix32ChannelsAndMusicOneSecond)->Unit(benchmark::kMillisecond);

// An output device that is a bare mixer, so the benchmark can ask for the next buffer itself.
class BufferDevice final : public mavelt::AudioOut {
 public:
  bool DevicePresent() override { return true; }
  void Load(int voice, std::shared_ptr<const mavelt::PcmSound> sound) override {
    mixer.Load(voice, std::move(sound));
  }
  void Play(int voice, bool looping, int64_t loopStartFrame) override {
    mixer.Play(voice, looping, loopStartFrame);
  }
  void Release(int voice) override { mixer.Release(voice); }
  void SetLevel(int voice, int32_t level) override { mixer.SetLevel(voice, level); }
  bool Ended(int voice) override { return mixer.Ended(voice); }
  bool Sounding(int voice) override { return mixer.Sounding(voice); }
  void StartSoundStep(std::function<int()>) override {}
  void StopSoundStep() override {}
  mavelt::Mixer mixer;
};

// `dwave` of a two-second voice (22,050 Hz mono WAV, resampled at load) through the engine's
// channel player, until the device's next buffer holds its first sample. A real device adds up
// to one buffer period (11.6 ms) of waiting for its next call on top.
void BM_DwaveToFirstSample(benchmark::State& state) {
  std::string dir = std::filesystem::temp_directory_path() / "mavelt-bench-dwave";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir + "/v.wav", std::ios::binary);
    out << mavelt::test::WavBytes(mavelt::test::Sine(300, 2000, 8000, 22050), 1, 22050);
  }
  mavelt::PosixFiles files(dir);
  mavelt::HeadlessPlatform host(files, {});
  BufferDevice device;
  mavelt::Platform platform = host.platform();
  platform.audio = &device;
  auto engine = std::make_unique<mavelt::Engine>(platform);
  std::vector<int16_t> buffer(kDeviceBufferFrames * mavelt::kDeviceChannels);
  for (auto _ : state) {
    mavelt::PlayChannelFile(*engine, 1, "v.wav", false);
    device.mixer.Mix(buffer.data(), kDeviceBufferFrames);
    bool heard = false;
    for (int16_t s : buffer) heard |= s != 0;
    if (!heard) state.SkipWithError("no sound in the first buffer");
  }
  engine.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DwaveToFirstSample)->Unit(benchmark::kMillisecond);

}  // namespace
