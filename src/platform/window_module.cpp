/*
 * Loads the window module, looks up its factory function by name and lets that build the platform
 * object. The back end owns both, and the platform is destroyed first.
 */
#include "platform/window_module.h"

#include "platform/posix/library.h"
#include "platform/sdl/sdl_platform.h"

namespace mavelt {

WindowBackEnd::~WindowBackEnd() {
  platform_.reset();
  library_.reset();
}

Platform& WindowBackEnd::platform() {
  return platform_->platform();
}

std::unique_ptr<WindowBackEnd> WindowBackEnd::Open(Files& files, std::string& error,
                                                   bool* noDisplay) {
  std::unique_ptr<WindowBackEnd> back(new WindowBackEnd);
  std::string reason;
  back->library_ = OpenProgramModule(kSdlModuleName, &reason);
  if (!back->library_) {
    error = "cannot load the window back end " + std::string(kSdlModuleName) + ": " + reason;
    return nullptr;
  }
  auto create =
      reinterpret_cast<CreateSdlPlatformFunction>(back->library_->Symbol(kCreateSdlPlatformSymbol));
  if (!create) {
    error = std::string(kSdlModuleName) + " has no " + kCreateSdlPlatformSymbol;
    return nullptr;
  }
  back->platform_.reset(create(files, error, noDisplay));
  // The factory was handed error and noDisplay, so no message is added here; leaving the function
  // destroys back and releases the library.
  if (!back->platform_) return nullptr;
  return back;
}

}  // namespace mavelt
