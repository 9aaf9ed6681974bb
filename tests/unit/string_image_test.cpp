// String images: the cells of a `:s` picture (text colour left, coverage mask right) against
// the glyph arithmetic of the text window, one case per glyph style.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fonts.h"
#include "test_game.h"
#include "text/glyph.h"
#include "text/string_image.h"
#include "text/text_window.h"

namespace mavelt::test {
namespace {

constexpr int32_t kCell = 24;
constexpr uint32_t kRed = 0xFF2040;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Pixel(const Surface& s, int x, int y) {
  const uint8_t* p = s.At(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

uint32_t Scaled(uint32_t c, int a) {
  auto m = [a](uint32_t v) { return (v & 0xFF) * static_cast<uint32_t>(a) / 255; };
  return m(c >> 16) << 16 | m(c >> 8) << 8 | m(c);
}

uint32_t Grey(int v) {
  const auto u = static_cast<uint32_t>(v);
  return u << 16 | u << 8 | u;
}

// An engine after a run, with the shadow off so that the cells hold the bare glyph.
struct Renderer {
  Renderer() {
    game.Script("", "end\n");
    game.Run();
    engine().textWindow.textShadow = 0;
  }
  Engine& engine() { return game.engine(); }
  TextWindow& window() { return engine().textWindow; }
  // Coverage of a direct (plain or outlined) cell.
  std::vector<uint8_t> DirectCoverage(const std::string& sjis) {
    std::vector<uint8_t> c(kCell * kCell, 0);
    FontRequest f;
    f.face = window().pageFontFace;
    f.height = kCell;
    f.width = kCell / 2;
    f.bold = window().textBold != 0;
    CoverageBitmap target{c.data(), kCell, kCell, kCell};
    engine().platform.fonts->DrawCell(f, static_cast<unsigned char>(sjis[0]),
                                      static_cast<unsigned char>(sjis[1]), target, 0, 0);
    return c;
  }
  TestGame game;
};

TEST(StringImage, CellsHoldEachColourBesideTheMask) {
  Renderer r;
  Surface s;
  RenderStringImage(r.engine(), s, {kWhite, kRed}, Sjis("あい"), kCell, kCell, kCell, 0);
  // Two characters at pitch 24, two colours: (2 * 48 * 2) x 24.
  EXPECT_EQ(s.width, 2 * 48 * 2);
  EXPECT_EQ(s.height, kCell);
  // The mask half of both cells is the same; the colour halves differ.
  int inked = 0;
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < 48; ++x) {
      EXPECT_EQ(Pixel(s, 48 + x, y), Pixel(s, 144 + x, y));
      if (Pixel(s, 48 + x, y) != kWhite) ++inked;
    }
  }
  EXPECT_GT(inked, 20);

  r.window().textShadow = 1;
  Surface shadowed;
  RenderStringImage(r.engine(), shadowed, {kWhite}, Sjis("あい"), kCell, kCell, kCell, 0);
  EXPECT_EQ(shadowed.width, 2 * 49);
}

TEST(StringImage, AHalfWidthCharacterAloneInTheLastCellIsDrawn) {
  Renderer r;
  for (int32_t style : {0, 1, 2}) {
    Surface s;
    RenderStringImage(r.engine(), s, {kWhite}, "abc", kCell, kCell, kCell, style);
    // Three bytes at pitch 24: a box of one and a half cells, the "c" in its right third.
    const int box = s.width / 2;
    int inked = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = kCell; x < box; ++x) inked += Pixel(s, box + x, y) != kWhite;
    }
    EXPECT_GT(inked, 5) << "style " << style;
  }
}

TEST(StringImage, EachGlyphStyleFollowsTheGlyphArithmetic) {
  Renderer r;
  const std::string text = Sjis("あ");

  // Anti-aliased: the colour half is M[c][a], the mask 255 - a, a being the window's coverage.
  Surface aa;
  RenderStringImage(r.engine(), aa, {kRed}, text, kCell, kCell, kCell, 0);
  std::vector<uint8_t> a;
  RasteriseCell(r.engine(), r.window().pageFontFace, kCell, kCell, kCell, kCell,
                r.window().textBold != 0, r.window().textBold != 0,
                static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]), a);
  ASSERT_EQ(aa.width, 2 * kCell);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const int cov = a[static_cast<size_t>(y) * kCell + x];
      ASSERT_EQ(Pixel(aa, x, y), Scaled(kRed, cov)) << x << "," << y;
      ASSERT_EQ(Pixel(aa, kCell + x, y), Grey(255 - cov)) << x << "," << y;
    }
  }

  // Plain: the ink of a font of the real cell size, opaque in the mask.
  const std::vector<uint8_t> direct = r.DirectCoverage(text);
  Surface plain;
  RenderStringImage(r.engine(), plain, {kRed}, text, kCell, kCell, kCell, 1);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const bool ink = direct[static_cast<size_t>(y) * kCell + x] >= 128;
      ASSERT_EQ(Pixel(plain, x, y), ink ? kRed : 0u) << x << "," << y;
      ASSERT_EQ(Pixel(plain, kCell + x, y), ink ? 0u : kWhite) << x << "," << y;
    }
  }

  // Outlined: two pixels larger; the colour one pixel down and right inside a black ring.
  Surface outlined;
  RenderStringImage(r.engine(), outlined, {kRed}, text, kCell, kCell, kCell, 2);
  const int box = kCell + 2;
  ASSERT_EQ(outlined.width, 2 * box);
  ASSERT_EQ(outlined.height, box);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      if (direct[static_cast<size_t>(y) * kCell + x] < 128) continue;
      ASSERT_EQ(Pixel(outlined, x + 1, y + 1), kRed) << x << "," << y;
      ASSERT_EQ(Pixel(outlined, box + x + 1, y + 1), 0u) << x << "," << y;
    }
  }
}

TEST(StringImage, WithoutASizeTheWindowFontDrawsPlain) {
  Renderer r;
  const std::string text = Sjis("あ");
  Surface unsized, plain;
  RenderStringImage(r.engine(), unsized, {kRed}, text, 0);
  const TextWindow& t = r.window();
  RenderStringImage(r.engine(), plain, {kRed}, text, t.fontWidth, t.fontHeight, t.pitchX, 1);
  ASSERT_EQ(unsized.width, plain.width);
  EXPECT_EQ(unsized.pixels, plain.pixels);
}

#ifdef MAVELT_TEST_FONT_PLUGIN
// Glyph style 3 asks the font plug-in of `dllfont` for each cell: its pixels are the colour
// half, its coverage the mask. The test plug-in covers the upper half of each cell.
TEST(StringImage, TheFontPluginDrawsStyleThree) {
  struct Case {
    const char* name;
    const char* dll;
    bool drawnByThePlugin;
  };
  const Case cases[] = {
      {"the plug-in's cells", "font.dll", true},
      {"no font plug-in: anti-aliased", "", false},
      {"a plug-in that is missing: anti-aliased", "nothere.dll", false},
  };
  for (const Case& c : cases) {
    TestGame g;
    std::filesystem::copy_file(MAVELT_TEST_FONT_PLUGIN, g.dir() + "/libfont.so");
    g.Script(std::string("dllfont \"") + c.dll + "\"\n",
             "mojitype 3\nlsp 1,\":s/24,24,0;#ff2040あい\",0,0\nprint 1\nend\n");
    g.Run();
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    const Surface& s = g.engine().graphics.layers.sprites[1].surface;
    const int box = s.width / 2;  // two cells, and the simple shadow's column
    ASSERT_EQ(box, 2 * kCell + 1) << c.name;
    bool plugin = true;
    for (int x = 0; x < 2 * kCell; ++x) {
      for (int y = 0; y < kCell; ++y) {
        const bool upper = y < kCell / 2;
        plugin = plugin && Pixel(s, x, y) == (upper ? kRed : Pixel(s, x, y)) &&
                 Pixel(s, box + x, y) == (upper ? 0u : kWhite);
      }
    }
    EXPECT_EQ(plugin, c.drawnByThePlugin) << c.name;
  }
}
#endif

TEST(StringImage, TagsLoadIntoSprites) {
  struct Case {
    const char* name;
    const char* tag;
    int32_t cells;
  };
  const Case cases[] = {
      {"sized, two colours", ":s/24,24,0;#ffffff#ff0000あい", 2},
      {"empty size part", ":s;#ffffffあい", 1},
      {"empty text", ":s/24,24,0;#ffffff", 1},
      {"huge cells", ":s/99999,99999,0;#ffffffあ", 1},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script("", std::string("lsp 1,\"") + c.tag + "\",0,0\nprint 1\nend\n");
    g.Run();
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    const Surface& s = g.engine().graphics.layers.sprites[1].surface;
    EXPECT_EQ(s.cellCount, c.cells) << c.name;
    EXPECT_FALSE(s.empty()) << c.name;
  }
}

}  // namespace
}  // namespace mavelt::test
