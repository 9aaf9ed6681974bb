// Text cells: one cell drawn by the window's renderer (rasterise through Fonts, the 1-2-1
// filter, the blend with its shadow and the mask and layer) against a bare FreeType render of
// the same glyph at the same size in the same run; and an instant full page at 800 x 600.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "core/engine.h"
#include "platform/posix/posix_files.h"
#include "graphics/compose.h"
#include "graphics/graphics.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "text/text_window.h"

namespace mavelt {
namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;
constexpr int32_t kColumns = 23, kLines = 16;
constexpr int32_t kWorkSize = 3 * 26;  // the font of a 26-pixel cell is made three times larger
constexpr const char* kGothicFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr unsigned char kHiraganaA[2] = {0x82, 0xa0};  // あ
constexpr char32_t kHiraganaACodePoint = 0x3042;

struct TextScene {
  PosixFiles files{"/nonexistent-game-folder"};
  HeadlessPlatform host{files, {}};
  Engine engine{host.platform()};

  TextScene() {
    engine.window.screenWidth = kScreenW;
    engine.window.screenHeight = kScreenH;
    GraphicsEngineStart(engine);
    TextWindowEngineStart(engine);
    TextWindowGameReset(engine);
    engine.text.textMode = 1;
  }
};

// The renderer's cell: the steady state, where the character was met before.
void BM_WindowCell(benchmark::State& state) {
  auto scene = std::make_unique<TextScene>();
  Engine& e = scene->engine;
  for (auto _ : state) {
    DrawGlyph(e, kHiraganaA[0], kHiraganaA[1], 21, 16, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WindowCell)->Unit(benchmark::kMicrosecond);

// The reference: FreeType loading and rendering the same glyph at the work bitmap's size.
void BM_BareFreeTypeCell(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kGothicFile, 0, &face) != 0) {
    state.SkipWithError("no IPAGothic");
    return;
  }
  FT_Set_Pixel_Sizes(face, kWorkSize, kWorkSize);
  for (auto _ : state) {
    FT_Load_Char(face, kHiraganaACodePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_BareFreeTypeCell)->Unit(benchmark::kMicrosecond);

// A whole page written without delay: 23 x 16 cells of different characters, then the one
// copy to the window at its end.
void BM_InstantFullPage(benchmark::State& state) {
  auto scene = std::make_unique<TextScene>();
  Engine& e = scene->engine;
  std::string page;
  for (int32_t i = 0; i < kColumns * kLines; ++i) {
    // Hiragana and kanji rows of the code page, varied cell by cell.
    const int32_t lead = 0x82 + (i / 94) % 8;
    page += static_cast<char>(lead == 0x83 ? 0x82 : lead);
    page += static_cast<char>(0x9f + i % 94);
  }
  for (auto _ : state) {
    ClearPage(e);
    for (int32_t i = 0; i < kColumns * kLines; ++i) {
      CellPoint p = CellPosition(e, i % kColumns, i / kColumns, false);
      DrawGlyph(e, static_cast<unsigned char>(page[static_cast<size_t>(2 * i)]),
                static_cast<unsigned char>(page[static_cast<size_t>(2 * i + 1)]), p.x, p.y, true);
    }
    ShowWindowRect(e);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InstantFullPage)->Unit(benchmark::kMillisecond);

// Composing the whole screen with the window over a full page of text: the grey filter and
// the text blended back from the mask and layer.
void BM_ComposeFullPage(benchmark::State& state) {
  auto scene = std::make_unique<TextScene>();
  Engine& e = scene->engine;
  for (int32_t i = 0; i < kColumns * kLines; ++i) {
    CellPoint p = CellPosition(e, i % kColumns, i / kColumns, false);
    DrawGlyph(e, kHiraganaA[0], static_cast<unsigned char>(0xa0 + i % 80), p.x, p.y, true);
  }
  e.textWindow.windowVisible = 1;
  for (auto _ : state) {
    ComposeScreen(e, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFullPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mavelt
