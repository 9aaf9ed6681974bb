#pragma once

// A 320 x 240 game for the sprite, standing-picture and background tests, with the pixels of
// its screen and small solid or striped pictures.

#include <string>

#include "core/engine.h"
#include "image_test_pictures.h"
#include "test_game.h"

namespace mavelt::test {

constexpr int kSpriteScreenW = 320;
constexpr int kSpriteScreenH = 240;

class SpriteGame {
 public:
  // Runs the script (UTF-8) in a 320 x 240 game.
  void Run(const std::string& defineLines, const std::string& startLines,
           const std::string& input = {}) {
    game.Write("0.txt", Sjis(";mode320\n*define\n" + defineLines + "game\n*start\n" + startLines));
    game.Run(input);
  }
  void Picture(const std::string& name, int w, int h, Rgba colour) {
    game.Write(name, MakeSolidPng(w, h, colour));
  }
  // cells side by side, each w x h in its own colour.
  void Cells(const std::string& name, int w, int h, std::initializer_list<Rgba> colours) {
    std::vector<Rgba> c(colours);
    game.Write(name, MakePng(
                         w * static_cast<int>(c.size()), h,
                         [&c, w](int x, int) { return c[static_cast<size_t>(x / w)]; }, false));
  }
  Engine& engine() { return game.engine(); }
  LayerState& layers() { return engine().graphics.layers; }
  // The screen's pixel at (x, y) as 0xRRGGBB.
  uint32_t Screen(int x, int y) {
    const uint8_t* p = engine().graphics.screenSurface.At(x, y);
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  std::string Error() { return game.errorTitle() + " / " + game.errorMessage(); }

  TestGame game;
};

}  // namespace mavelt::test
