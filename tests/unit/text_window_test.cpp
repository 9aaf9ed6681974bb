// The text window: glyph arithmetic on a known work bitmap, redraws from the mask and layer,
// the window background, cell positions, the commands and their error boxes.

#include <gtest/gtest.h>

#include "graphics/blend.h"
#include "graphics/compose.h"
#include "graphics_fixture.h"
#include "image_test_pictures.h"
#include "test_game.h"
#include "text/glyph.h"
#include "text/text_window.h"

namespace mavelt::test {
namespace {

// A rasteriser whose cells are a fixed pattern: a solid work-pixel block (x0..x1, y0..y1)
// whatever the character; it counts its calls and keeps the last request.
class FakeFonts final : public Fonts {
 public:
  // Whatever face a script asks for is found, so the tests do not depend on the fonts installed on
  // the machine.
  std::string FindFace(std::string_view) override { return "Fake"; }
  void DrawCell(const FontRequest& font, unsigned char, unsigned char, CoverageBitmap& target,
                int32_t x, int32_t y) override {
    // Each call is one strike, so a bold character adds two entries to strikes, and tests that
    // look at the list a second time have to clear it first.
    ++calls;
    last = font;
    strikes.push_back(x);
    // The block's limits are inclusive. Only x shifts it and y is not used, which is enough to
    // show the second strike of bold text. Pixels outside the target are dropped.
    for (int32_t j = y0; j <= y1; ++j) {
      for (int32_t i = x0 + x; i <= x1 + x; ++i) {
        if (i >= 0 && j >= 0 && i < target.width && j < target.height) {
          target.pixels[static_cast<size_t>(j) * target.stride + i] = 255;
        }
      }
    }
  }
  std::vector<std::string> ListFixedPitchFaces() override { return {}; }

  // The block starts out empty (x1 below x0), so a test that sets no limits draws characters
  // without ink.
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  int calls = 0;
  FontRequest last;
  std::vector<int32_t> strikes;
};

// A 64 x 48 engine with small cells (6 x 6) and the fake rasteriser behind the platform.
class TextWindowTest : public ::testing::Test {
 protected:
  // The fake rasteriser goes in before the text window starts. The small metrics come after the
  // reset, which would otherwise put its own values over them. Settings not named here, such as
  // the number of columns, keep the engine's defaults, and some tests count on those.
  TextWindowTest() : ge_(64, 48) {
    Engine& e = ge_.engine();
    e.platform.fonts = &fonts_;
    TextWindowEngineStart(e);
    TextWindowGameReset(e);
    e.text.textMode = 1;
    TextWindow& t = e.textWindow;
    t.textLeft = 2;
    t.textTop = 2;
    t.fontWidth = t.fontHeight = 6;
    t.pitchX = 6;
    t.pitchY = 8;
    t.textBold = 0;
    t.textShadow = 0;
    t.windowColor = 0xFFFFFF;
  }
  Engine& e() { return ge_.engine(); }
  TextWindow& t() { return ge_.engine().textWindow; }
  Surface& screen() { return ge_.g().screenSurface; }
  void FillScreen(Bgr c) {
    for (int32_t y = 0; y < screen().height; ++y)
      for (int32_t x = 0; x < screen().width; ++x) SetPixel(screen(), x, y, c);
  }

  // Declared before the engine, so it is destroyed after it: the engine's platform holds a plain
  // pointer to this object.
  FakeFonts fonts_;
  GraphicsEngine ge_;
};

TEST(GlyphFilter, CoverageIsTheWeightedBlockOverSixteen) {
  struct Case {
    const char* name;
    int wx, wy;  // the one white work pixel in the 3 x 3 block
    uint8_t expected;
  };
  // The weights are 1 2 1, 2 4 2, 1 2 1, sixteen in all. With whole-number division the three
  // cases give 63, 31 and 15.
  const Case cases[] = {
      {"centre weighs 4", 1, 1, 255 * 4 / 16},
      {"edge weighs 2", 1, 0, 255 * 2 / 16},
      {"corner weighs 1", 2, 2, 255 / 16},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> work(9, 0);
    work[static_cast<size_t>(c.wy) * 3 + c.wx] = 255;
    uint8_t out = 0;
    FilterCoverage(work.data(), 3, 1, 1, &out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  std::vector<uint8_t> full(9, 255);
  uint8_t out = 0;
  FilterCoverage(full.data(), 3, 1, 1, &out);
  EXPECT_EQ(out, 255) << "a full block is full coverage";
}

TEST(GlyphBlend, TextPixelsFollowTheTableArithmeticAndAreRecorded) {
  Surface s = Solid(4, 1, {200, 100, 50});
  std::vector<uint8_t> mask(4, 0);
  Surface layer;
  layer.Create(4, 1);
  const uint8_t coverage[2] = {128, 255};
  GlyphPaint paint;
  paint.red = 10;
  paint.green = 250;
  paint.blue = 255;
  paint.mask = &mask;
  paint.layer = &layer;
  // Two coverage pixels go to x 1 and 2, which leaves the pixels on both sides to show that
  // nothing spills over. The clip rectangle is inclusive, so 0 to 3 is the full width.
  BlendCoverage(s, Rect{0, 0, 3, 0}, coverage, 2, 1, 1, 0, paint);
  // The old pixel is weighted by 255 - a and the text colour by a. The sum is capped before it is
  // narrowed to a byte, as the engine's result has to be.
  auto blend = [](uint8_t p, uint8_t c, uint8_t a) {
    return static_cast<uint8_t>(std::min(255, mulTable[p][255 - a] + mulTable[c][a]));
  };
  EXPECT_EQ(PixelAt(s, 0, 0), (Bgr{200, 100, 50}));
  EXPECT_EQ(PixelAt(s, 1, 0),
            (Bgr{blend(200, 255, 128), blend(100, 250, 128), blend(50, 10, 128)}));
  // Full coverage replaces the pixel. Bgr lists blue first, so the paint's red of 10 comes last.
  EXPECT_EQ(PixelAt(s, 2, 0), (Bgr{255, 250, 10}));
  // The mask keeps the coverage and the layer keeps the colour already multiplied by it. That is
  // what lets a page be drawn again later without rasterising its characters.
  EXPECT_EQ(mask, (std::vector<uint8_t>{0, 128, 255, 0}));
  EXPECT_EQ(PixelAt(layer, 1, 0), (Bgr{mulTable[255][128], mulTable[250][128], mulTable[10][128]}));
}

TEST(GlyphBlend, SimpleShadowDarkensRightwardsOffsetShadowCopiesTheShape) {
  // One fully covered pixel is drawn at (1, 1) in a 3 x 3 picture, so each neighbour shows on its
  // own whether the shadow reached it.
  const uint8_t coverage[1] = {255};
  GlyphPaint paint;
  paint.red = paint.green = paint.blue = 255;
  // Simple: the pixel to the right goes to M[p][0] = 0; nothing else changes.
  Surface s = Solid(3, 3, {100, 100, 100});
  paint.shadow = GlyphShadow::Simple;
  BlendCoverage(s, Rect{0, 0, 2, 2}, coverage, 1, 1, 1, 1, paint);
  EXPECT_EQ(PixelAt(s, 2, 1), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(s, 0, 1), (Bgr{100, 100, 100}));
  EXPECT_EQ(PixelAt(s, 1, 2), (Bgr{100, 100, 100}));
  // Offset (1, 1): the diagonal neighbour is darkened, the right one is not.
  Surface o = Solid(3, 3, {100, 100, 100});
  paint.shadow = GlyphShadow::Offset;
  paint.dx = paint.dy = 1;
  BlendCoverage(o, Rect{0, 0, 2, 2}, coverage, 1, 1, 1, 1, paint);
  EXPECT_EQ(PixelAt(o, 2, 2), (Bgr{0, 0, 0}));
  EXPECT_EQ(PixelAt(o, 2, 1), (Bgr{100, 100, 100}));
  // The shadow must not cover the glyph's own pixel, which stays white.
  EXPECT_EQ(PixelAt(o, 1, 1), (Bgr{255, 255, 255}));
}

// The redraw of a simple shadow over an area that starts right of column 0 (the text window's
// usual case) or at column 0: each pixel is darkened by its left neighbour's coverage, then
// blended with its own, exactly as the first draw left it.
TEST(GlyphBlend, RedrawWithASimpleShadowMatchesTheFirstDraw) {
  const uint8_t coverage[2] = {255, 128};
  for (int32_t left : {0, 1}) {
    GlyphPaint paint;
    paint.red = 250;
    paint.green = 20;
    paint.blue = 90;
    paint.shadow = GlyphShadow::Simple;
    std::vector<uint8_t> mask(6 * 2, 0), keep(3 * 6 * 2, 255);
    Surface layer;
    layer.Create(6, 2);
    paint.mask = &mask;
    paint.layer = &layer;
    paint.keep = &keep;
    const Surface background = Solid(6, 2, {120, 60, 200});
    Surface drawn = background;
    BlendCoverage(drawn, Rect{0, 0, 5, 1}, coverage, 2, 1, left, 1, paint);
    Surface redrawn = background;
    BlendTextLayer(redrawn, Rect{left, 0, 5, 1}, mask, keep, layer, GlyphShadow::Simple, 0, 0);
    EXPECT_EQ(redrawn.pixels, drawn.pixels) << "text from column " << left;
  }
}

TEST_F(TextWindowTest, BoldAsksForWeight700AndStrikesTwiceOneWorkPixelApart) {
  t().textBold = 1;
  // 0x82 0xa0 is あ in Shift-JIS. One such call rasterises the character twice when bold is on, at
  // work x 0 and 1, which thickens it by a third of a screen pixel.
  DrawGlyph(e(), 0x82, 0xa0, 2, 2, true);
  EXPECT_TRUE(fonts_.last.bold);
  EXPECT_EQ(fonts_.strikes, (std::vector<int32_t>{0, 1}));
  // The font is made at three times the cell: height 3h, width 3w/2.
  EXPECT_EQ(fonts_.last.height, 18);
  EXPECT_EQ(fonts_.last.width, 9);
  t().textBold = 0;
  fonts_.strikes.clear();
  DrawGlyph(e(), 0x82, 0xa0, 8, 2, true);
  EXPECT_FALSE(fonts_.last.bold);
  EXPECT_EQ(fonts_.strikes, (std::vector<int32_t>{0}));
}

TEST_F(TextWindowTest, CellCoverageComesFromTheWorkBitmap) {
  // Work pixels 2..6 x 2..6 are white: output pixel (1, 1) is fully covered; (0, 1) sees one
  // white column of its block (weights 1 2 1), (0, 0) one white corner.
  fonts_.x0 = fonts_.y0 = 2;
  fonts_.x1 = fonts_.y1 = 6;
  DrawGlyph(e(), 0x82, 0xa0, 2, 2, true);
  // The mask is as wide as the 64-pixel screen and uses screen coordinates, so output pixel (0, 0)
  // of this cell is found at (2, 2).
  const auto maskAt = [&](int x, int y) { return t().textMask[static_cast<size_t>(y) * 64 + x]; };
  EXPECT_EQ(maskAt(3, 3), 255);
  // The white column has the weights 1 + 2 + 1 = 4 of 16, which gives 63.
  EXPECT_EQ(maskAt(2, 3), (255 * 4) / 16);
  EXPECT_EQ(maskAt(2, 2), 255 / 16);
  // Output pixel (3, 3) reads work pixels 9 to 11, beyond the block's last one at 6.
  EXPECT_EQ(maskAt(5, 5), 0);
}

TEST_F(TextWindowTest, RedrawFromMaskAndLayerEqualsTheFirstDrawWithoutRasterising) {
  // Work pixels 1 to 13 ink output columns 0 to 4, so with an offset of 2 the first character's
  // shadow reaches from x 6 to x 8, inside the second character's cell. Redrawing therefore has to
  // get overlapping shadows right as well.
  fonts_.x0 = 1;
  fonts_.y0 = 2;
  fonts_.x1 = 13;
  fonts_.y1 = 10;
  t().textShadow = 1;
  t().textRed = 40;
  t().windowColor = 0x999999;
  t().windowVisible = 1;
  struct Case {
    const char* name;
    int offsetShadow;
    Bgr background;
  };
  const Case cases[] = {
      {"simple shadow over black", 0, {0, 0, 0}},
      {"offset shadow over a colour", 1, {30, 160, 220}},
  };
  for (const Case& c : cases) {
    ClearPage(e());
    t().shadowOffsetOn = c.offsetShadow;
    t().shadowDX = 2;
    t().shadowDY = 1;
    ge_.g().backgroundSurface = Solid(64, 48, c.background);
    // The screen first gets the composed picture without text, so that the characters are drawn
    // over the same darkened background that the second composition will start from.
    ComposeScreen(e(), nullptr);
    screen().BltInto(0, 0, 64, 48, ge_.g().composeSurface, 0, 0);
    DrawGlyph(e(), 0x82, 0xa0, 2, 2, true);
    DrawGlyph(e(), 0x82, 0xa2, 8, 2, true);
    DrawGlyph(e(), 0x82, 0xa4, 2, 10, true);
    // Taken after the three characters are drawn: composing again must reach the same pixels from
    // mask and layer alone, without one more call to the rasteriser.
    const int calls = fonts_.calls;
    ComposeScreen(e(), nullptr);
    EXPECT_EQ(fonts_.calls, calls) << c.name;
    EXPECT_EQ(ge_.g().composeSurface.pixels, screen().pixels) << c.name;
  }
}

TEST_F(TextWindowTest, WindowColourMultipliesTheBackgroundWhiteLeavesIt) {
  ge_.g().backgroundSurface = Solid(64, 48, {255, 100, 0});
  t().windowVisible = 1;
  t().windowX1 = 4;
  t().windowY1 = 4;
  t().windowX2 = 20;
  t().windowY2 = 20;
  t().windowColor = 0xFFFFFF;
  ComposeScreen(e(), nullptr);
  EXPECT_EQ(PixelAt(ge_.g().composeSurface, 10, 10), (Bgr{255, 100, 0}));
  // 0x99 is 153 of 255, so 255 becomes 153, 100 becomes 60 and 0 stays 0.
  t().windowColor = 0x999999;
  ComposeScreen(e(), nullptr);
  EXPECT_EQ(PixelAt(ge_.g().composeSurface, 10, 10), (Bgr{153, 60, 0}));  // 60 %
  EXPECT_EQ(PixelAt(ge_.g().composeSurface, 20, 20), (Bgr{153, 60, 0}));  // corners inclusive
  EXPECT_EQ(PixelAt(ge_.g().composeSurface, 21, 10), (Bgr{255, 100, 0}));
  EXPECT_EQ(PixelAt(ge_.g().composeSurface, 3, 10), (Bgr{255, 100, 0}));
}

TEST_F(TextWindowTest, CellPositions) {
  struct Case {
    const char* name;
    int vertical, rubyReserve;
    bool ruby;
    int column, line;
    int x, y;
  };
  // textLeft 2, textTop 2, pitch 6 x 8, cells 6 x 6, 23 columns; ruby cells 3 x 3.
  const Case cases[] = {
      {"horizontal origin", 0, 0, false, 0, 0, 2, 2},
      {"horizontal column 3 line 2", 0, 0, false, 3, 2, 20, 18},
      {"horizontal ruby sits in the line gap", 0, 0, true, 1, 1, 8, 12},
      {"horizontal ruby reserve adds the ruby height", 0, 1, true, 1, 1, 8, 15},
      {"vertical first column is on the right", 1, 0, false, 0, 0, 2 + 22 * 6, 2},
      {"vertical counts down the column", 1, 0, false, 4, 1, 2 + 21 * 6, 34},
      {"vertical ruby moves by width minus pitch", 1, 0, true, 0, 0, 2 + 22 * 6, 2},
  };
  for (const Case& c : cases) {
    t().vertical = c.vertical;
    t().rubyReserve = c.rubyReserve;
    // The position depends only on the settings and the arguments, so the cases can change the
    // direction back and forth without clearing the page.
    CellPoint p = CellPosition(e(), c.column, c.line, c.ruby);
    EXPECT_EQ(p.x, c.x) << c.name;
    EXPECT_EQ(p.y, c.y) << c.name;
  }
}

// Each side of the ruby cell is half the main cell's when it is -1, whatever the other is.
TEST_F(TextWindowTest, RubyCellSidesTakeHalfTheMainCellEachOnItsOwn) {
  t().fontWidth = 20;
  t().fontHeight = 24;
  struct Case {
    const char* name;
    int32_t width, height, cellWidth, cellHeight;
  };
  const Case cases[] = {
      {"both given", 10, 12, 10, 12},
      {"both half", kRubyHalfCell, kRubyHalfCell, 10, 12},
      {"width half", kRubyHalfCell, 8, 10, 8},
      {"height half", 7, kRubyHalfCell, 7, 12},
  };
  for (const Case& c : cases) {
    t().rubyWidth = c.width;
    t().rubyHeight = c.height;
    EXPECT_EQ(RubyCellWidth(t()), c.cellWidth) << c.name;
    EXPECT_EQ(RubyCellHeight(t()), c.cellHeight) << c.name;
  }
}

TEST_F(TextWindowTest, RubyReadingIsDrawnAboveTheBaseSpreadOverItsSpan) {
  // One white work pixel at the centre of the 3 x 3 block of ruby pixel (1, 1).
  fonts_.x0 = fonts_.x1 = 4;
  // The centre has weight 4, so each reading character leaves exactly one strong point in the
  // mask, which shows where its cell was put.
  fonts_.y0 = fonts_.y1 = 4;
  const auto maskAt = [&](int x, int y) { return t().textMask[static_cast<size_t>(y) * 64 + x]; };
  // Base at (8, 20) spanning 12 pixels; reading of two characters (4 bytes): step 2*12/5 = 4,
  // more than the ruby width 3, so the first is indented by (4 - 3) / 2 = 0.
  DrawRuby(e(), "\x82\xa9\x82\xf1", 8, 20, 12);
  EXPECT_GT(maskAt(9, 18), 0);   // x 8 + 1, y 20 - 3 + 1
  EXPECT_GT(maskAt(13, 18), 0);  // the second one step further
  // Ruby cells of 3 are also rasterised at three times their size. They are bold even though the
  // fixture turns bold off for the main text.
  EXPECT_EQ(fonts_.last.height, 9);
  EXPECT_TRUE(fonts_.last.bold);
  // Vertical: one cell width right of the column.
  ClearPage(e());
  t().vertical = 1;
  DrawRuby(e(), "\x82\xa9", 8, 20, 8);
  // The reading starts at x 8 + 6 = 14, level with its base at y 20; the inked pixel is one
  // further in both directions.
  EXPECT_GT(maskAt(8 + 6 + 1, 20 + 1), 0);
  // A leading @ is the Windows naming convention for a face whose glyphs are turned for vertical
  // writing.
  EXPECT_EQ(fonts_.last.face[0], '@');
}

// A reading on a first line without a gap above it would reach over the window's top edge,
// where no redraw of the window would ever take it away again: it is cut at the window.
TEST_F(TextWindowTest, RubyReadingIsCutAtTheWindowsEdge) {
  fonts_.x0 = fonts_.y0 = 0;
  fonts_.x1 = fonts_.y1 = 8;  // the whole 3 x 3 ruby cell
  t().windowX1 = 0;
  t().windowY1 = 10;
  t().windowX2 = 63;
  t().windowY2 = 47;
  FillScreen({0, 0, 0});
  DrawRuby(e(), "\x82\xa9", 8, 11, 6);  // the reading's rows are 8 to 10
  const auto maskAt = [&](int x, int y) { return t().textMask[static_cast<size_t>(y) * 64 + x]; };
  for (int y : {8, 9}) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(maskAt(x, y), 0) << x << "," << y;
      ASSERT_EQ(screen().At(x, y)[0], 0) << x << "," << y;
    }
  }
  EXPECT_GT(maskAt(10, 10), 0);
  EXPECT_GE(t().textBounds.top, 10);
}

TEST_F(TextWindowTest, TextButtonsRecordTheirCellsAndClearPageEmptiesThem) {
  // Between BeginLink and EndLink each drawn character adds its bytes and its cell to the open
  // button. The third character comes after EndLink, so the button keeps two cells and four bytes
  // of text.
  BeginLink(e(), 7, 2, 2);
  DrawGlyph(e(), 0x82, 0xa0, 2, 2, true);
  DrawGlyph(e(), 0x82, 0xa2, 8, 2, true);
  EndLink(e(), 14);
  DrawGlyph(e(), 0x82, 0xa4, 14, 2, true);
  ASSERT_EQ(t().links.size(), 1u);
  EXPECT_EQ(t().links[0].text, "\x82\xa0\x82\xa2");
  EXPECT_EQ(t().links[0].cells.size(), 2u);
  ClearPage(e());
  EXPECT_TRUE(t().links.empty());
  // The page's end also drops the number meant for the next button, so it cannot pass to one on
  // the following page.
  EXPECT_EQ(t().nextLinkNumber, kNoLinkNumber);
}

TEST(TextWindowScript, ErrorBoxes) {
  struct Case {
    const char* name;
    const char* lines;
    const char* title;
    const char* message;
  };
  const Case cases[] = {
      {"negative columns", "setwindow 0,0,-1,4,26,26,0,2,0,0,0,#000000,0,0,639,479\n", "エラー",
       "setwindowの縦横文字数指定が間違っています。"},
      {"setcolor index", "setcolor 256,#ffffff\n", "エラー", "setcolorの番号は0-255です"},
      {"spfont word", "spfont bold\n", "エラー", "spfontの引数は、文字列もしくはclearです。"},
      {"cursor number", "setcursor 2,\"c.bmp\",0,0\n", "エラー",
       "カーソルは０（通常）と１（クリック消去用）です。"},
      {"textbtnwait needs a variable", "textbtnwait 3\n", "構文エラー",
       "textbtnwaitの第一引数は数字変数です。"},
      {"gettextbtnstr needs a string variable", "gettextbtnstr %1,1\n", "構文エラー",
       "gettextbtnstrの第１引数は文字変数です。"},
  };
  for (const Case& c : cases) {
    TestGame g;
    // The bad line comes first and end follows, so a command that wrongly accepted its arguments
    // would give 0 from Run. The numbers stand just past their range: 256 after 0 to 255, and
    // cursor 2 after 0 and 1.
    g.Script("", std::string(c.lines) + "end\n");
    EXPECT_EQ(g.Run(), 1) << c.name;
    EXPECT_EQ(g.errorTitle(), c.title) << c.name;
    EXPECT_EQ(g.errorMessage(), c.message) << c.name;
  }
}

TEST_F(TextWindowTest, CellOutsideTheWindowOrWithTextModeOffIsAnErrorBox) {
  t().windowX1 = 2;
  t().windowY1 = 2;
  t().windowX2 = 20;
  t().windowY2 = 40;
  struct Case {
    const char* name;
    int x, y;
    bool error;
  };
  // A cell is 6 wide: from 13 it reaches 19 and fits, from 14 it reaches 20, equal to windowX2,
  // and is refused.
  const Case cases[] = {
      {"inside", 13, 2, false},
      {"right edge touching windowX2", 14, 2, true},
      {"left of windowX1", 1, 2, true},
      {"bottom of the screen", 2, 42, true},
  };
  for (const Case& c : cases) {
    bool thrown = false;
    // The type thrown does not matter here. Title and message are in the engine's outcome by the
    // time the exception arrives, and they are checked there.
    try {
      DrawGlyph(e(), 0x82, 0xa0, c.x, c.y, true);
    } catch (...) {
      thrown = true;
    }
    EXPECT_EQ(thrown, c.error) << c.name;
    if (c.error) {
      EXPECT_EQ(Utf8(e().outcome.errorMessage), "文字がウィンドウからはみ出ました") << c.name;
      EXPECT_EQ(Utf8(e().outcome.errorTitle), "エラー！") << c.name;
    }
  }
  // The same cell at (2, 2) is inside the window, so text mode is the only reason left for the
  // failure.
  e().text.textMode = 0;
  EXPECT_ANY_THROW(DrawGlyph(e(), 0x82, 0xa0, 2, 2, true));
  EXPECT_EQ(Utf8(e().outcome.errorMessage), "textmodeが非表示設定なのに文字を書こうとしました。");
}

TEST(TextWindowScript, PictureBackgroundSetsTheRectangleFromItsSize) {
  TestGame g;
  g.Write("win.png", MakeSolidPng(40, 30, {10, 20, 30, 255}));
  g.Script("", "setwindow 20,20,10,3,16,16,0,2,0,1,1,\"win.png\",5,7\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorText();
  const TextWindow& t = g.engine().textWindow;
  // With a picture there is no colour to multiply by, and the window takes its size from the
  // picture: from 5 to 44 across and from 7 to 36 down, both ends inclusive.
  EXPECT_EQ(t.windowColor, kNoWindowColor);
  EXPECT_EQ(t.windowX1, 5);
  EXPECT_EQ(t.windowY1, 7);
  EXPECT_EQ(t.windowX2, 5 + 40 - 1);
  EXPECT_EQ(t.windowY2, 7 + 30 - 1);
  // The pitch is the cell plus the spacing given in setwindow: 16 + 0 across and 16 + 2 down.
  EXPECT_EQ(t.pitchX, 16);
  EXPECT_EQ(t.pitchY, 18);
}

TEST(TextWindowScript, DirectionAndFaceChangeAtThePageStart) {
  TestGame g;
  // The locate command moves the pen off the first cell, so the page counts as begun and both
  // changes have to wait.
  g.Script("", "locate 2,0\ntateyoko 1\nfont \"ＭＳ 明朝\"\nmov %1,1\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorText();
  TextWindow& t = g.engine().textWindow;
  EXPECT_EQ(t.verticalNext, 1);
  EXPECT_EQ(t.vertical, 0) << "mid-page: the page keeps its direction";
  EXPECT_EQ(Utf8(t.pageFontFace), "ＭＳ ゴシック");
  // Starting a new page is what brings the waiting direction and face into force.
  ClearPage(g.engine());
  EXPECT_EQ(t.vertical, 1);
  EXPECT_EQ(Utf8(t.pageFontFace), "ＭＳ 明朝");
  TestGame h;
  h.Script("", "tateyoko 1\nend\n");
  ASSERT_EQ(h.Run(), 0);
  EXPECT_EQ(h.engine().textWindow.vertical, 1) << "at the page's first cell it changes at once";
}

TEST(TextWindowScript, RubyAndSpriteFontSettings) {
  TestGame g;
  // Here rubyon2 follows a rubyon with its own size and face, so the checks below show that it
  // replaces both and does not keep the 10 and the face from before.
  g.Script("", "rubyon 10,12,\"ＭＳ 明朝\"\nrubyon2\nspfont \"x\"\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorText();
  TextWindow& t = g.engine().textWindow;
  EXPECT_EQ(t.rubyOn, 1);
  EXPECT_EQ(t.rubyReserve, 1);
  EXPECT_EQ(t.rubyWidth, kRubyHalfCell) << "rubyon2 alone: half the main cell";
  EXPECT_TRUE(t.rubyFace.empty());
  EXPECT_EQ(t.spriteFont.cellWidth, 26) << "a face alone takes the window's values";
  // The pitch is the cell of 26 plus the window's line spacing of 2.
  EXPECT_EQ(t.spriteFont.pitchY, 28);
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

// A cursor of three 2 x 2 frames in red, green and blue, 100 ms apart, going back and forth.
Surface CursorFrames() {
  // Colours are blue first, so this fills the strip with red; the loops then paint the second and
  // third frames over it.
  Surface s = Solid(6, 2, {0, 0, 255});
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) SetPixel(s, x, y, {0, 255, 0});
    for (int x = 4; x < 6; ++x) SetPixel(s, x, y, {255, 0, 0});
  }
  s.transMode = kTransCopy;
  // Six pixels over three cells give the frame width of 2.
  s.cellCount = 3;
  s.animInterval = 100;
  s.animMode = 2;
  return s;
}

TEST_F(TextWindowTest, ClickCursorAnimatesAtThePenAndPutsTheScreenBack) {
  FillScreen({7, 7, 7});
  t().waitCursor[1].surface = CursorFrames();
  t().waitCursor[1].offsetX = 3;
  // The cursor is relative to the pen here: 10 + 3 puts its left edge at x 13.
  ShowClickCursor(e(), 1, 10, 20);
  // The field holds the cursor's number plus one, so that 0 can mean that none is shown.
  EXPECT_EQ(t().cursorShown, 2);
  EXPECT_EQ(PixelAt(screen(), 13, 20), (Bgr{0, 0, 255}));
  // Back and forth from red: green, blue, then green again and red, without showing an end frame
  // twice.
  const std::vector<Bgr> frames = {{0, 255, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (const Bgr& expected : frames) {
    // One millisecond more than the interval, so each tick moves on by exactly one frame.
    e().platform.clock->SleepMs(101);
    TickClickCursor(e());
    EXPECT_EQ(PixelAt(screen(), 14, 21), expected);
  }
  HideClickCursor(e());
  EXPECT_EQ(t().cursorShown, 0);
  // The pixels under the cursor were kept when it was shown, and hiding puts them back.
  EXPECT_EQ(PixelAt(screen(), 13, 20), (Bgr{7, 7, 7}));
  // Absolute cursors stand at their offset, whatever the pen.
  t().waitCursor[0].surface = CursorFrames();
  t().waitCursor[0].relative = 0;
  t().waitCursor[0].offsetX = 30;
  t().waitCursor[0].offsetY = 5;
  ShowClickCursor(e(), 0, 10, 20);
  EXPECT_EQ(PixelAt(screen(), 30, 5), (Bgr{0, 0, 255}));
  HideClickCursor(e());
}

TEST_F(TextWindowTest, MissingCursorPictureShowsNothing) {
  // What a missing default cursor becomes: 2 x 2 black with three frames of no width.
  FillScreen({7, 7, 7});
  Surface missing = Solid(2, 2, {0, 0, 0});
  // A width of 2 over three cells rounds down to 0, so there is no frame to copy and the tick
  // answers -1.
  missing.cellCount = 3;
  t().waitCursor[0].surface = missing;
  ShowClickCursor(e(), 0, 10, 10);
  EXPECT_EQ(TickClickCursor(e()), -1);
  HideClickCursor(e());
  // With no surface at all, showing and hiding must still work as a pair and leave the screen
  // alone.
  t().waitCursor[0].surface.Reset();
  ShowClickCursor(e(), 0, 10, 10);
  HideClickCursor(e());
  EXPECT_EQ(PixelAt(screen(), 10, 10), (Bgr{7, 7, 7}));
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

TEST(TextButtons, WaitReportsTheButtonUnderTheClickAndClearsThePage) {
  TestGame g;
  // Two buttons: number 1 (automatic) on the first cells, number 5 after them.
  g.Script("",
           "<いち>と<5に>\ngettextbtnstr $1,5\ntextbtnwait %0\nmov %3,%0\n"
           "<さん>\ntextbtnwait %2\nend\n");
  // The first cell is at (21, 16), 26 x 26 on a pitch of 26.
  ASSERT_EQ(g.Run("1000 move 30 25\n1100 click 30 25\n2000 move 300 300\n2100 click 300 300\n"), 0)
      << g.errorText();
  // The text is asked for before textbtnwait because that wait clears the page and its buttons
  // with it.
  EXPECT_EQ(g.Str(1), "に");
  // The pointer at (30, 25) is inside the first cell, which covers x 21 to 46 and y 16 to 41. The
  // result is copied to %3 before the second page is written.
  EXPECT_EQ(g.Num(3), 1);
  EXPECT_EQ(g.Num(2), 0) << "a click beside the buttons";
  EXPECT_TRUE(g.engine().textWindow.links.empty()) << "the wait's end clears the page";
}

TEST(TextButtons, BtnwaitTestsThemFromBtndefUntilTextbtnoff) {
  struct Case {
    const char* name;
    const char* define;
    const char* before;
    int32_t result;
  };
  const Case cases[] = {
      {"after btndef", "btnnowindowerase\n", "btndef clear\n", 5},
      {"after textbtnoff", "btnnowindowerase\n", "btndef clear\ntextbtnoff\n", 0},
      {"without btndef", "btnnowindowerase\n", "", 0},
      {"the wait erased the window", "", "btndef clear\n", 0},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script(c.define, std::string("<5いち>\n") + c.before + "btnwait %0\nend\n");
    // The button's first cell is at (21, 16), 26 x 26.
    ASSERT_EQ(g.Run("1000 move 30 25\n1100 click 30 25\n"), 0) << c.name << g.errorText();
    EXPECT_EQ(g.Num(0), c.result) << c.name;
  }
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

TEST_F(TextWindowTest, DrawStringWrapsWithTheLookAheadAndMovesThePosition) {
  fonts_.x0 = fonts_.y0 = 0;
  // Cells are rasterised at three times 6, so 0 to 17 fills the whole work bitmap.
  fonts_.x1 = fonts_.y1 = 17;  // every cell fully inked
  t().textColumns = 3;
  // The window is opened to the full 64 x 48 screen, since a cell outside it would be an error.
  t().windowX2 = 63;
  t().windowY2 = 47;
  // Characters in this list may not begin a line. The list is in Shift-JIS, like the text it is
  // compared with.
  e().text.writer.noLineStart = Sjis("。");
  const auto inked = [&](int column, int line) {
    // The point tested lies two pixels inside the cell, clear of its softened edges.
    const int x = 2 + column * 6 + 2, y = 2 + line * 8 + 2;
    return t().textMask[static_cast<size_t>(y) * 64 + x] != 0;
  };
  int32_t x = 0, y = 0;
  // "う。" stay together: the line breaks before "う" although it would fit.
  EXPECT_EQ(DrawString(e(), Sjis("あいう。"), x, y, 0xFFFFFF), 2);
  // い is the last character on the first line. The third column stays free, and う and the full
  // stop take the first two columns of the next line.
  EXPECT_TRUE(inked(1, 0));
  EXPECT_FALSE(inked(2, 0));
  EXPECT_TRUE(inked(1, 1));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 2) << "the string's end moves to the next line";
  // Pixel positions (negated) advance by the pitch and never wrap.
  ClearPage(e());
  x = -20;
  y = -30;
  DrawString(e(), Sjis("あい"), x, y, 0xFFFFFF);
  // Two characters of 6 move the position from 20 to 32, with the sign kept negative to mark it as
  // pixels.
  EXPECT_EQ(x, -32);
  EXPECT_EQ(y, -30);
  // The second character starts at (26, 30), so this is again the point two pixels inside its
  // cell.
  EXPECT_TRUE(t().textMask[static_cast<size_t>(32) * 64 + 28] != 0);
}

}  // namespace
}  // namespace mavelt::test
