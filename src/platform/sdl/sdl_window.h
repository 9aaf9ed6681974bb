#pragma once

// The SDL window and its renderer, and the geometry that the services share: the game screen's
// size, the picture's and the furniture's scale factors, full screen, whether the window is gone
// and whether the picture must be drawn again.

#include <SDL.h>

#include <string>

#include "platform/window_geometry.h"

namespace mavelt {

struct SdlWindow {
  static constexpr int kDefaultGameWidth = 640;
  static constexpr int kDefaultGameHeight = 480;

  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Creates the window (hidden) and its renderer; false with SDL's reason on failure.
  bool Create(std::string& error);
  // Chooses the picture's and the furniture's whole scale factors for this display and game
  // size.
  void ChooseScale();
  // In window mode, sizes the window to the scaled game screen below a menu bar of the given
  // height.
  void ApplySize(int menuHeight);
  // The area of the window that shows the game picture, below a menu bar of the given height
  // (the bar covers the picture in full screen).
  PictureRect Picture(int menuHeight) const;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int gameWidth = kDefaultGameWidth;
  int gameHeight = kDefaultGameHeight;
  int scale = 1;
  int chromeScale = 1;
  bool fullScreen = false;
  // Where the window stood before full screen (its client area's corner on the desktop), so
  // that it comes back there.
  bool windowedPlaceKnown = false;
  int windowedX = 0;
  int windowedY = 0;
  bool destroyed = false;
  bool needRender = false;
};

}  // namespace mavelt
