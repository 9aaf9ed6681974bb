/*
 * Creates and frees the window with its renderer, and works out the scale factors, window size and
 * picture area from the display and the game size. Create comes first, since the other methods
 * hand its window or renderer to SDL.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_menu_bar.h"

namespace mavelt {

namespace {

// The density that counts as scale 1.
constexpr float kBaseDpi = 96.0f;

}  // namespace

SdlWindow::~SdlWindow() {
  // The renderer is tied to the window, so it goes first. The null tests cover a Create that
  // failed halfway.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}

bool SdlWindow::Create(std::string& error) {
  window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultGameWidth,
                            kDefaultGameHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = SDL_GetError();
    return false;
  }
  // Exact pixels under a virtual X server: the SDL_RENDER_DRIVER hint ("software") is honoured.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void SdlWindow::ChooseScale() {
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect usable;
  // Set before the query, so a display whose bounds cannot be read leaves both factors at 1.
  scale = chromeScale = 1;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  float hdpi = 0;
  int density = 1;
  if (SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0 && hdpi > 0) {
    // Rounds to the nearest whole density: 120 dpi gives 1, 144 dpi gives 2.
    density = static_cast<int>(std::lround(hdpi / kBaseDpi));
  }
  int menuAtOne = static_cast<int>(std::ceil(SdlMenuBar::kFontSize)) * 2;
  scale = WindowScale(usable.w, usable.h, gameWidth, gameHeight, menuAtOne, density);
  chromeScale = ChromeScale(usable.w, density);
}

void SdlWindow::ApplySize(int menuHeight) {
  if (fullScreen || destroyed) return;
  // A 640x480 game at scale 2 with a bar of 36 asks for 1280x996.
  SDL_SetWindowSize(window, gameWidth * scale, gameHeight * scale + menuHeight);
  needRender = true;
}

PictureRect SdlWindow::Picture(int menuHeight) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  int top = fullScreen ? 0 : menuHeight;
  // The fit sees only the area below the bar, so its result is shifted down by the bar's height
  // afterwards.
  PictureRect p = FitPicture(w, h - top, gameWidth, gameHeight);
  p.y += top;
  return p;
}

}  // namespace mavelt
