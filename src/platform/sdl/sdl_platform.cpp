#include "platform/sdl/sdl_platform.h"

namespace mavelt {

std::unique_ptr<SdlPlatform> CreateSdlPlatform(Files& files, std::string& error) {
  error = "the window back end is not built yet";
  return nullptr;
}

}  // namespace mavelt
