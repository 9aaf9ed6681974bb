#pragma once

// The SDL back end: a real window, SDL events as engine messages, the real clock, message
// boxes and the menu bar drawn with Dear ImGui.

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
std::unique_ptr<SdlPlatform> CreateSdlPlatform(Files& files, std::string& error);

// The module's entry point, looked up by name after loading mavelt-sdl.so: the same as
// CreateSdlPlatform, the result owned by the caller.
using CreateSdlPlatformFunction = SdlPlatform* (*)(Files& files, std::string& error);
inline constexpr const char* kCreateSdlPlatformSymbol = "mavelt_create_sdl_platform";
inline constexpr const char* kSdlModuleName = "mavelt-sdl.so";

}  // namespace mavelt
