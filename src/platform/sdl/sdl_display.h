#pragma once

// The SDL screen: the game picture in a streaming texture, drawn letterboxed into the window
// with the chrome (menu bar, dialogs) over it.

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_window.h"

namespace mavelt {

class SdlChrome;

class SdlDisplay final : public Display {
 public:
  SdlDisplay(SdlWindow& window, SdlChrome& chrome) : window_(window), chrome_(chrome) {}
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay() override;

  void Present(const uint8_t* pixels, int width, int height, int stride) override;

  // Draws the game picture letterboxed, then the chrome, and shows the result.
  void Render();

 private:
  SdlWindow& window_;
  SdlChrome& chrome_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
};

}  // namespace mavelt
