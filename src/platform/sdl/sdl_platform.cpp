#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstring>

#include "platform/posix/posix_programs.h"
#include "platform/posix/user_registry_file.h"
#include "platform/posix/wall_clock.h"
#include "platform/sdl/sdl_audio_out.h"
#include "platform/sdl/sdl_chrome.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_window.h"

namespace mavelt {

namespace {

// SDL itself: started by Open, stopped after every service that uses it is gone.
struct SdlLibrary {
  SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary() {
    if (initialised) SDL_Quit();
  }
  bool initialised = false;
};

// The SDL back end put together from its services. The members are declared in the order
// they may be built and are destroyed in reverse: sound first (its thread and device belong to
// SDL), then the timer, the display's texture, ImGui, the window, and SDL last.
class SdlPlatformImpl final : public SdlPlatform {
 public:
  explicit SdlPlatformImpl(Files& files) {
    chrome_.Attach(events_, display_);
    platform_.clock = &clock_;
    platform_.host = &events_;
    platform_.display = &display_;
    platform_.chrome = &chrome_;
    platform_.debugWindow = &chrome_.debugWindow();
    platform_.files = &files;
    platform_.wallClock = &wallClock_;
    platform_.fonts = fonts_.get();
    platform_.programs = &programs_;
    platform_.registry = &registry_;
  }

  ~SdlPlatformImpl() override {
    platform_.audio = nullptr;
    audio_.reset();
  }

  bool Open(std::string& error) {
    // Closing the window asks the engine first; SDL must not turn it into a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdl_.initialised = true;
    audio_ = CreateSdlAudioOut();
    platform_.audio = audio_.get();
    events_.Open();
    if (!window_.Create(error)) return false;
    chrome_.Open();
    window_.ChooseScale();
    chrome_.PrepareFont();
    SDL_StartTextInput();
    return true;
  }

  Platform& platform() override { return platform_; }

 private:
  SdlLibrary sdl_;
  SdlClock clock_;
  SdlWindow window_;
  SdlChrome chrome_{window_};
  SdlDisplay display_{window_, chrome_};
  SdlEvents events_{window_, chrome_, display_};
  std::unique_ptr<AudioOut> audio_;
  SystemWallClock wallClock_;
  PosixPrograms programs_;
  UserRegistryFile registry_{DefaultRegistryPath()};
  std::unique_ptr<Fonts> fonts_ = CreateSystemFonts();
  Platform platform_;
};

}  // namespace

std::unique_ptr<SdlPlatform> CreateSdlPlatform(Files& files, std::string& error, bool* noDisplay) {
  auto p = std::make_unique<SdlPlatformImpl>(files);
  if (!p->Open(error)) return nullptr;
  // Without a display SDL falls back to a driver that shows nothing: a window nobody sees.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    if (noDisplay) *noDisplay = true;
    error = "no display found";
    return nullptr;
  }
  return p;
}

}  // namespace mavelt

extern "C" __attribute__((visibility("default"))) mavelt::SdlPlatform* mavelt_create_sdl_platform(
    mavelt::Files& files, std::string& error, bool* noDisplay) {
  return mavelt::CreateSdlPlatform(files, error, noDisplay).release();
}
