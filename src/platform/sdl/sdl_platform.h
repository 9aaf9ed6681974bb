#pragma once

// The SDL back end's module entry: the services put together (the window and its events in
// sdl_events, the screen in sdl_display, message boxes, dialogs and the menu bar in sdl_chrome,
// the sound device in sdl_audio_out, the real clock in sdl_clock; the shared window in
// sdl_window) behind one Platform.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace mavelt {

class SdlPlatform {
 public:
  virtual ~SdlPlatform() = default;
  virtual Platform& platform() = 0;
};

// Opens the window (hidden until the engine shows it); null with a reason on failure.
// noDisplay is set when no display was found (SDL would only offer a window nobody sees, unless
// SDL_VIDEODRIVER asks for that driver).
std::unique_ptr<SdlPlatform> CreateSdlPlatform(Files& files, std::string& error,
                                               bool* noDisplay = nullptr);

// The module's entry point, looked up by name after loading mavelt-sdl.so: the same as
// CreateSdlPlatform, the result owned by the caller.
using CreateSdlPlatformFunction = SdlPlatform* (*)(Files& files, std::string& error,
                                                   bool* noDisplay);
inline constexpr const char* kCreateSdlPlatformSymbol = "mavelt_create_sdl_platform";
inline constexpr const char* kSdlModuleName = "mavelt-sdl.so";

}  // namespace mavelt
