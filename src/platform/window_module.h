#pragma once

// The window back end, loaded from its module (mavelt-sdl.so) only when a window is wanted, so
// that headless runs never load SDL and the libraries behind it. The module is looked for beside
// the program, then in ../lib/mavelt from it.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace mavelt {

class Library;
class SdlPlatform;

class WindowBackEnd {
 public:
  // Loads the module and opens the window (hidden until the engine shows it); null with a
  // reason on failure, *noDisplay set when no display was found.
  static std::unique_ptr<WindowBackEnd> Open(Files& files, std::string& error,
                                             bool* noDisplay = nullptr);
  ~WindowBackEnd();
  WindowBackEnd(const WindowBackEnd&) = delete;
  WindowBackEnd& operator=(const WindowBackEnd&) = delete;

  Platform& platform();

 private:
  WindowBackEnd() = default;
  // The platform goes before the module that holds its code.
  std::unique_ptr<Library> library_;
  std::unique_ptr<SdlPlatform> platform_;
};

}  // namespace mavelt
