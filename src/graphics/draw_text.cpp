// What the drawing commands draw with fonts: the number displays (a layer of ComposeScreen),
// `drawtext` (the text window drawn straight into the screen surface) and `font2bmp` (a sheet
// of characters written as a BMP file).

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/chars.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "graphics/bmp.h"
#include "graphics/draw_commands.h"
#include "graphics/draw_messages.h"
#include "graphics/draw_pixels.h"
#include "platform/fonts.h"
#include "platform/output_files.h"

namespace mavelt {

namespace {

constexpr int32_t kNumberScale = 3;     // numbers render three times larger, then filter
constexpr int32_t kNumberBoxCells = 3;  // "%3d": three character cells
constexpr int32_t kNumberHitCells = 4;  // the rectangle a compose must meet: 4 cells wide
constexpr char kSheetCharacters[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'.?!+-=*/<>[]^\\%&$\":";
constexpr char kSheetFile[] = "testfont.bmp";
constexpr int64_t kMaxSheetPixels = int64_t{1} << 26;

int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

// Single-byte text drawn two characters a cell, each character `width` wide, from (0, 0).
void DrawAsciiRow(Fonts& fonts, const FontRequest& font, const std::string& text,
                  CoverageBitmap& target) {
  for (size_t i = 0; i < text.size(); i += 2) {
    const unsigned char first = static_cast<unsigned char>(text[i]);
    const unsigned char second =
        i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : ' ';
    fonts.DrawCell(font, first, second, target, static_cast<int32_t>(i) * font.width, 0);
  }
}

// `drawtext`: the text window as a refresh draws it, into the screen surface.
void CmdDrawText(Engine& engine) {
  Graphics& g = engine.graphics;
  if (!g.hooks.drawTextWindow) return;
  const Rect screen{0, 0, engine.window.screenWidth - 1, engine.window.screenHeight - 1};
  // The window layer draws into the compose surface: hand it the screen surface instead.
  std::swap(g.composeSurface, g.screenSurface);
  struct SwapBack {
    Graphics& g;
    ~SwapBack() { std::swap(g.composeSurface, g.screenSurface); }
  } back{g};
  g.hooks.drawTextWindow(engine, screen);
}

// `font2bmp` face, width, height: the 57 characters of a font sheet, white on black.
void CmdFont2bmp(Engine& engine) {
  const std::string face = ReadStringExpression(engine);
  const int32_t width = CommaNumber(engine);
  const int32_t height = CommaNumber(engine);
  const int32_t count = static_cast<int32_t>(sizeof(kSheetCharacters) - 1);
  if (width < 1 || height < 1 || int64_t{count} * width * height > kMaxSheetPixels) return;
  const int32_t sheetWidth = count * width;
  std::vector<uint8_t> coverage(static_cast<size_t>(sheetWidth) * height, 0);
  if (Fonts* fonts = engine.platform.fonts) {
    CoverageBitmap target{coverage.data(), sheetWidth, height, sheetWidth};
    DrawAsciiRow(*fonts, FontRequest{face, width, height, false}, kSheetCharacters, target);
  }
  Surface sheet;
  sheet.Create(sheetWidth, height, 24);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = sheet.Row(y);
    for (int32_t x = 0; x < sheetWidth; ++x, p += 3) {
      p[0] = p[1] = p[2] = coverage[static_cast<size_t>(y) * sheetWidth + x];
    }
  }
  if (auto path = OutputPath(*engine.platform.files, kSheetFile)) WriteBmpFile(*path, sheet);
}

// The placeholder picture of `createdummy`: its size, and its name drawn in black with a bold
// font this large at this place.
constexpr int32_t kDummyWidth = 640;
constexpr int32_t kDummyHeight = 480;
constexpr int32_t kDummyFontWidth = 50;
constexpr int32_t kDummyFontHeight = 100;
constexpr int32_t kDummyTextY = 180;
constexpr uint8_t kWhite = 255;

// `createdummy` name: a white 640 x 480 picture with the name written on it, as a BMP file of
// that name.
void CmdCreatedummy(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  std::vector<uint8_t> coverage(static_cast<size_t>(kDummyWidth) * kDummyHeight, 0);
  if (Fonts* fonts = engine.platform.fonts) {
    CoverageBitmap target{coverage.data(), kDummyWidth, kDummyHeight, kDummyWidth};
    const FontRequest font{std::string(text_sjis::kNumberFace), kDummyFontWidth, kDummyFontHeight,
                           true};
    int32_t x = 0;
    for (size_t i = 0; i < name.size() && x < kDummyWidth; ++i) {
      const unsigned char first = static_cast<unsigned char>(name[i]);
      if (IsSjisLead(first) && i + 1 < name.size()) {
        fonts->DrawCell(font, first, static_cast<unsigned char>(name[++i]), target, x, kDummyTextY);
        x += 2 * kDummyFontWidth;
      } else {
        fonts->DrawCell(font, first, ' ', target, x, kDummyTextY);
        x += kDummyFontWidth;
      }
    }
  }
  Surface picture;
  picture.Create(kDummyWidth, kDummyHeight, 24);
  for (int32_t y = 0; y < kDummyHeight; ++y) {
    uint8_t* p = picture.Row(y);
    for (int32_t x = 0; x < kDummyWidth; ++x, p += 3) {
      p[0] = p[1] = p[2] =
          static_cast<uint8_t>(kWhite - coverage[static_cast<size_t>(y) * kDummyWidth + x]);
    }
  }
  if (auto path = OutputPath(*engine.platform.files, name)) WriteBmpFile(*path, picture);
}

constexpr CommandEntry kCommands[] = {
    {"drawtext", CmdDrawText},
    {"font2bmp", CmdFont2bmp},
    {"createdummy", CmdCreatedummy},
};

}  // namespace

void DrawNumbers(Engine& engine, const Rect& area) {
  Fonts* fonts = engine.platform.fonts;
  Surface& compose = engine.graphics.composeSurface;
  if (!fonts || compose.empty()) return;
  // A box is at most the screen's size; larger character sizes draw nothing.
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  std::vector<uint8_t> coverage;
  for (const NumberEntry& e : engine.graphics.numberTable) {
    if (e.x == kNoEntry || e.charWidth < 1 || e.charHeight < 1) continue;
    const int64_t right = int64_t{e.x} + int64_t{kNumberHitCells} * e.charWidth;
    const int64_t bottom = int64_t{e.y} + e.charHeight;
    if (area.left > right || area.top > bottom || area.right < e.x || area.bottom < e.y) continue;
    if (int64_t{kNumberBoxCells} * e.charWidth > W || e.charHeight > H) continue;
    char text[16];
    std::snprintf(text, sizeof(text), "%3d", e.value);
    const int32_t bigW = kNumberScale * kNumberBoxCells * e.charWidth;
    const int32_t bigH = kNumberScale * e.charHeight;
    coverage.assign(static_cast<size_t>(bigW) * bigH, 0);
    CoverageBitmap target{coverage.data(), bigW, bigH, bigW};
    const FontRequest font{std::string(text_sjis::kNumberFace), kNumberScale * e.charWidth, bigH,
                           false};
    DrawAsciiRow(*fonts, font, text, target);
    FilterNumberBox(compose, coverage.data(), bigW, bigH, e.x, e.y, kNumberBoxCells * e.charWidth,
                    e.charHeight, e.colour);
  }
}

std::span<const CommandEntry> DrawTextCommands() {
  return kCommands;
}

}  // namespace mavelt
