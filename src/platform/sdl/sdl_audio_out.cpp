#include "platform/sdl/sdl_audio_out.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/mixer.h"

namespace mavelt {

namespace {

// 512 frames are 11.6 ms: a new sound reaches the device within about one buffer.
constexpr Uint16 kDeviceBufferFrames = 512;

constexpr const char* kAlsaLibrary = "libasound.so.2";
constexpr const char* kNoDeviceLine = "mavelt: no sound device; the game plays silently\n";

// ALSA prints every failed probe (a machine without a sound card gets nine lines) to the
// terminal. SDL loads the same libasound.so.2 when it tries ALSA, so a quiet error handler
// set here holds for its calls too. The library stays loaded for the life of the process.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
  void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen(kAlsaLibrary, RTLD_NOW);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&IgnoreAlsaError);
}

class SdlAudioOut final : public AudioOut {
 public:
  SdlAudioOut() {
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fputs(kNoDeviceLine, stderr);
      return;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = &SdlAudioOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0) {
      SDL_PauseAudioDevice(device_, 0);
    } else {
      std::fputs(kNoDeviceLine, stderr);
    }
  }
  ~SdlAudioOut() override {
    StopSoundStep();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool DevicePresent() override { return device_ != 0; }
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

  void StartSoundStep(std::function<int()> step) override {
    StopSoundStep();
    stop_ = false;
    thread_ = std::thread([this, step = std::move(step)] {
      std::unique_lock<std::mutex> hold(wake_);
      while (!stop_) {
        // The lock is dropped while the step runs, so a stop request need not wait for the step to
        // set the flag.
        hold.unlock();
        int wait = step();
        hold.lock();
        // A stop is seen at once, not after the sleep.
        stopped_.wait_for(hold, std::chrono::milliseconds(wait > 0 ? wait : 1),
                          [this] { return stop_; });
      }
    });
  }
  void StopSoundStep() override {
    // Does nothing when no thread runs, so repeated calls are harmless. The step itself must not
    // call this, as a thread cannot join itself.
    if (!thread_.joinable()) return;
    {
      // Setting the flag under the lock keeps the wake-up from falling between the thread's check
      // of it and its sleep.
      std::lock_guard<std::mutex> hold(wake_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SdlAudioOut*>(self);
    // Mix counts frames, not bytes: 2048 bytes of 16-bit stereo are 512 frames.
    out->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                    bytes / static_cast<int>(kDeviceChannels * sizeof(int16_t)));
  }

  Mixer mixer_;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::thread thread_;
  std::mutex wake_;
  std::condition_variable stopped_;
  bool stop_ = false;
};

}  // namespace

std::unique_ptr<AudioOut> CreateSdlAudioOut() {
  return std::make_unique<SdlAudioOut>();
}

}  // namespace mavelt
