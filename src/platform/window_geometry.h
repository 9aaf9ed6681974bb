#pragma once

// Where the game picture goes in a window of any size, and back: the letterbox fit with sharp
// integer or smooth scaling, mapping window pixels to game pixels, the window's scale factor on
// large desktops, and the centring of the game screen on the desktop.

namespace mavelt {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Scaled smoothly (true) or by a whole factor with sharp pixels (false).
  bool smooth = false;
};

// Fits a game picture into an area with its aspect kept, centred. A whole scale factor is used
// when it fills most of the area the aspect allows; otherwise the picture is scaled smoothly to
// the largest size that fits.
PictureRect FitPicture(int areaWidth, int areaHeight, int gameWidth, int gameHeight);

// Maps a point of the window (relative to the area FitPicture was given) to a game pixel.
// Points outside the picture (in the bars) are clamped to its nearest edge pixel; returns
// whether the point was on the picture.
bool WindowToGame(const PictureRect& picture, int gameWidth, int gameHeight, int windowX,
                  int windowY, int& gameX, int& gameY);
// The window point at the centre of a game pixel.
void GameToWindow(const PictureRect& picture, int gameWidth, int gameHeight, int gameX, int gameY,
                  int& windowX, int& windowY);

// Whole factor for the window's furniture (the menu bar's font): the larger of the display's
// pixel density factor and the number of times a full-HD desktop's width fits into this one.
int ChromeScale(int desktopWidth, int densityFactor);
// Whole factor by which window mode shows the game: the furniture's factor, or more for a
// small game screen, reduced until the window (with its menu bar at the given height at
// factor 1) fits into the given (usable) desktop; at least 1.
int WindowScale(int desktopWidth, int desktopHeight, int gameWidth, int gameHeight,
                int menuBarHeight, int densityFactor);

// The client rectangle's top-left corner that centres a client of the given size on the
// desktop, with the engine's integer halving.
void CentredClient(int desktopWidth, int desktopHeight, int clientWidth, int clientHeight,
                   int& left, int& top);

}  // namespace mavelt
