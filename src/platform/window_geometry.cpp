#include "platform/window_geometry.h"

#include <algorithm>

namespace mavelt {

namespace {

// A whole scale factor is kept when its picture is at least this share of the largest fit.
constexpr double kIntegerScaleMinCoverage = 0.85;
// Desktops this wide count as one unit of "large" (the width, since panels take height).
constexpr int kReferenceDesktopWidth = 1920;
// Small game screens (320 or 400 pixels wide) are shown at least this wide, so that the window
// is not tiny and the menu bar fits across it.
constexpr int kMinimumWindowWidth = 640;

}  // namespace

PictureRect FitPicture(int areaWidth, int areaHeight, int gameWidth, int gameHeight) {
  PictureRect r;
  if (areaWidth <= 0 || areaHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return r;
  int whole = std::min(areaWidth / gameWidth, areaHeight / gameHeight);
  double fit = std::min(static_cast<double>(areaWidth) / gameWidth,
                        static_cast<double>(areaHeight) / gameHeight);
  if (whole >= 1 && whole >= fit * kIntegerScaleMinCoverage) {
    r.width = gameWidth * whole;
    r.height = gameHeight * whole;
    r.smooth = false;
  } else {
    r.width = std::max(1, std::min(areaWidth, static_cast<int>(gameWidth * fit + 0.5)));
    r.height = std::max(1, std::min(areaHeight, static_cast<int>(gameHeight * fit + 0.5)));
    r.smooth = true;
  }
  r.x = (areaWidth - r.width) / 2;
  r.y = (areaHeight - r.height) / 2;
  return r;
}

bool WindowToGame(const PictureRect& picture, int gameWidth, int gameHeight, int windowX,
                  int windowY, int& gameX, int& gameY) {
  if (picture.width <= 0 || picture.height <= 0) {
    gameX = gameY = 0;
    return false;
  }
  long long dx = static_cast<long long>(windowX) - picture.x;
  long long dy = static_cast<long long>(windowY) - picture.y;
  bool inside = dx >= 0 && dy >= 0 && dx < picture.width && dy < picture.height;
  // Floor division, so that points left of or above the picture clamp to 0.
  auto scale = [](long long d, int game, int shown) {
    long long v = d * game;
    long long q = v >= 0 ? v / shown : -((-v + shown - 1) / shown);
    return static_cast<int>(std::clamp<long long>(q, 0, game - 1));
  };
  gameX = scale(dx, gameWidth, picture.width);
  gameY = scale(dy, gameHeight, picture.height);
  return inside;
}

void GameToWindow(const PictureRect& picture, int gameWidth, int gameHeight, int gameX, int gameY,
                  int& windowX, int& windowY) {
  if (gameWidth <= 0 || gameHeight <= 0) {
    windowX = picture.x;
    windowY = picture.y;
    return;
  }
  windowX = picture.x + static_cast<int>((2LL * gameX + 1) * picture.width / (2LL * gameWidth));
  windowY = picture.y + static_cast<int>((2LL * gameY + 1) * picture.height / (2LL * gameHeight));
}

int ChromeScale(int desktopWidth, int densityFactor) {
  return std::max({1, desktopWidth / kReferenceDesktopWidth, densityFactor});
}

int WindowScale(int desktopWidth, int desktopHeight, int gameWidth, int gameHeight,
                int menuBarHeight, int densityFactor) {
  if (gameWidth <= 0 || gameHeight <= 0) return 1;
  int small = (kMinimumWindowWidth + gameWidth - 1) / gameWidth;
  int scale = std::max({small, ChromeScale(desktopWidth, densityFactor)});
  int chrome = ChromeScale(desktopWidth, densityFactor);
  while (scale > 1 && (gameWidth * scale > desktopWidth ||
                       gameHeight * scale + menuBarHeight * chrome > desktopHeight)) {
    --scale;
  }
  return scale;
}

void CentredClient(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight,
                   int& left, int& top) {
  left = desktopWidth / 2 - clientWidth / 2;
  top = desktopHeight / 2 - clientHeight / 2;
}

}  // namespace mavelt
