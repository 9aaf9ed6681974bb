// ComposeScreen's layer orders, humanz, the human order, the filters and the background
// alias; the dirty rectangle; print, repaint and humanz.

#include <gtest/gtest.h>

#include <cstring>

#include "core/error_box.h"
#include "graphics/blend.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics_fixture.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

constexpr int32_t kW = 8, kH = 6;
// The layers have distinct colours, so one pixel at the origin tells which layer ended up on top.
// The remainders fit the sprite numbers into a byte: 244 for 500 and 243 for 499.
const Bgr kBg{10, 10, 10}, kS500{500 % 256, 1, 1}, kS499{499 % 256, 2, 2}, kLeft{1, 100, 1},
    kCentre{2, 110, 2}, kRight{3, 120, 3}, kSp2{4, 4, 130}, kText{5, 5, 140}, kBars{6, 6, 150},
    kNumbers{7, 7, 160};

// Paints a colour over the part of the area inside the 2 x 2 box at the origin.
void Paint(Engine& e, Bgr c, const Rect& a) {
  // Right and bottom are inclusive, hence the limits of 1 for a box two pixels wide. An area that
  // misses the box leaves the loops without a pass.
  for (int32_t y = std::max(a.top, 0); y <= std::min(a.bottom, 1); ++y)
    for (int32_t x = std::max(a.left, 0); x <= std::min(a.right, 1); ++x)
      SetPixel(e.graphics.composeSurface, x, y, c);
}

// Gives each test a fresh 8 x 6 engine whose layers are empty until a helper fills them. A test
// changes the layer state, composes, and reads a pixel of the compose surface.
class Compose : public ::testing::Test {
 protected:
  Compose() : ge_(kW, kH) {
    g().backgroundSurface = Solid(kW, kH, kBg);
    // Garbage in the compose surface shows where a compose forgot to draw.
    g().composeSurface = Solid(kW, kH, {77, 77, 77});
  }
  Engine& e() { return ge_.engine(); }
  Graphics& g() { return ge_.g(); }
  LayerState& L() { return ge_.layers(); }
  // A sprite needs both a tag and a visible flag to be drawn, so the tests remove one by clearing
  // either. Replacing the surface also replaces its alpha and transparency mode.
  void SetSprite(int n, Bgr c, int32_t x = 0, int32_t y = 0, int32_t w = 2, int32_t h = 2) {
    Sprite& sp = L().sprites[n];
    sp.tag = "sprite";
    sp.visible = 1;
    sp.x = x;
    sp.y = y;
    sp.surface = Solid(w, h, c);
  }
  void SetStanding(int i, Bgr c) {
    StandingPicture& p = L().standingPictures[i];
    p.tag = "standing";
    p.x = p.y = 0;
    p.surface = Solid(2, 2, c);
  }
  // The position is the centre of the picture, so (1, 1) makes a 2 x 2 picture cover the same box
  // as the other layers.
  void SetSprite2(int n, Bgr c) {
    Sprite2& sp = L().sprites2[n];
    sp.tag = "sprite2";
    sp.visible = 1;
    sp.centreX = sp.centreY = 1;
    sp.surface = Solid(2, 2, c);
  }
  // Installs the three layers that are drawn through hooks. Setting a hook to nullptr afterwards
  // takes that layer out.
  void AllHooks() {
    g().hooks.drawTextWindow = [](Engine& en, const Rect& a) { Paint(en, kText, a); };
    g().hooks.drawBars = [](Engine& en, const Rect& a) { Paint(en, kBars, a); };
    g().hooks.drawNumbers = [](Engine& en, const Rect& a) { Paint(en, kNumbers, a); };
  }
  // A null area composes the whole screen, so earlier calls in a test leave nothing behind in the
  // result.
  Bgr Composed(int32_t x = 0, int32_t y = 0) {
    ComposeScreen(e(), nullptr);
    return PixelAt(g().composeSurface, x, y);
  }
  GraphicsEngine ge_;
};

// Expected from the top: text window, numbers, bars, transformed sprite, sprite 499, standing
// picture, sprite 500, background. The standing picture sits between 499 and 500 because of the
// humanz the engine starts with.
TEST_F(Compose, LayerOrderFromTopToBottom) {
  // Everything at the origin; taking away the top layer each time shows the next one down.
  SetSprite(500, kS500);
  SetStanding(kStandingCentre, kCentre);
  SetSprite(499, kS499);
  SetSprite2(0, kSp2);
  AllHooks();
  EXPECT_EQ(Composed(), kText);
  g().hooks.drawTextWindow = nullptr;
  EXPECT_EQ(Composed(), kNumbers);
  g().hooks.drawNumbers = nullptr;
  EXPECT_EQ(Composed(), kBars);
  g().hooks.drawBars = nullptr;
  EXPECT_EQ(Composed(), kSp2);
  L().sprites2[0].visible = 0;
  EXPECT_EQ(Composed(), kS499);
  L().sprites[499].tag.clear();
  EXPECT_EQ(Composed(), kCentre);
  L().standingPictures[kStandingCentre].tag.clear();
  EXPECT_EQ(Composed(), kS500);
  L().sprites[500].visible = 0;
  EXPECT_EQ(Composed(), kBg);
  // Outside the 2 x 2 box, where no layer reaches.
  EXPECT_EQ(Composed(5, 5), kBg);
}

// With windowBehind set the text window drops below sprite 0 but stays above the transformed
// sprites and sprite 500. Numbers and bars keep their place on top.
TEST_F(Compose, WindowBehindPutsTheTextWindowUnderTheUpperSprites) {
  L().windowBehind = 1;
  SetSprite(500, kS500);
  SetSprite2(0, kSp2);
  SetSprite(0, kS499);
  AllHooks();
  EXPECT_EQ(Composed(), kNumbers);
  g().hooks.drawNumbers = nullptr;
  EXPECT_EQ(Composed(), kBars);
  g().hooks.drawBars = nullptr;
  EXPECT_EQ(Composed(), kS499) << "sprite 0 covers the text window";
  L().sprites[0].visible = 0;
  EXPECT_EQ(Composed(), kText) << "the text window covers sprite 500 and transformed sprites";
  g().hooks.drawTextWindow = nullptr;
  EXPECT_EQ(Composed(), kSp2);
  // Filters come first, so they tint only what lies under the window.
  L().negaMode = 1;
  // The hook was removed a few lines above and has to return for this check. At the origin the
  // text colour comes out unchanged, while (4, 4) is bare background, inverted to 255 - 10 = 245.
  g().hooks.drawTextWindow = [](Engine& en, const Rect& a) { Paint(en, kText, a); };
  EXPECT_EQ(Composed(0, 0), kText);
  EXPECT_EQ(Composed(4, 4), (Bgr{245, 245, 245}));
}

// A sprite is above the standing pictures when its number is at most humanz. So -1 puts even
// sprite 0 below them, and 999 lifts sprite 999 above them.
TEST_F(Compose, HumanzSplitsTheSpritesAroundTheStandingPictures) {
  SetStanding(kStandingLeft, kLeft);
  struct Case {
    int32_t humanz;
    int sprite;
    bool over;
  };
  for (Case c : {Case{499, 500, false},
                 {499, 499, true},
                 {-1, 0, false},
                 {999, 999, true},
                 {0, 0, true},
                 {0, 1, false}}) {
    L().humanz = c.humanz;
    // Layer state lasts through the loop, so the sprite of the previous case must go before the
    // next one is set.
    for (Sprite& sp : L().sprites) sp.tag.clear();
    SetSprite(c.sprite, kS500);
    EXPECT_EQ(Composed(), c.over ? kS500 : kLeft) << c.humanz << " " << c.sprite;
  }
}

// Letters are read in either case and an empty order acts like RCL in this check. Unnamed
// positions are skipped: "LC" never shows the right picture, and "xx" leaves the bare background.
TEST_F(Compose, HumanOrderPutsTheFirstLetterOnTop) {
  struct Case {
    const char* order;
    Bgr top;
  };
  for (Case c : {Case{"", kRight},
                 {"RCL", kRight},
                 {"LCR", kLeft},
                 {"cRl", kCentre},
                 {"LC", kLeft},
                 {"xx", kBg}}) {
    SetStanding(kStandingLeft, kLeft);
    SetStanding(kStandingCentre, kCentre);
    SetStanding(kStandingRight, kRight);
    L().humanOrder = c.order;
    EXPECT_EQ(Composed(), c.top) << c.order;
  }
  // A picture the order does not name is not drawn at all.
  L().standingPictures[kStandingLeft].tag.clear();
  L().standingPictures[kStandingCentre].tag.clear();
  L().humanOrder = "LC";
  EXPECT_EQ(Composed(), kBg);
}

// Both ends of the hidden range count: 0 to 599 hides sprite 5 and leaves 600 drawn below the
// standing picture, and moving the end to 600 hides that too.
TEST_F(Compose, HiddenSpritesAndStandingPictures) {
  SetSprite(600, kS500);
  SetStanding(kStandingLeft, kLeft);
  L().hiddenSpriteLow = 0;
  L().hiddenSpriteHigh = 599;
  SetSprite(5, kS499);
  EXPECT_EQ(Composed(), kLeft) << "sprite 5 is in the hidden range";
  L().hiddenSpriteHigh = 600;
  L().standingPictures[kStandingLeft].tag.clear();
  EXPECT_EQ(Composed(), kBg);
  // A low end above the high end makes the range empty, so sprites 5 and 600 count as visible
  // again before the flags are tried.
  L().hiddenSpriteLow = 9999;
  L().hiddenSpriteHigh = -9999;
  SetStanding(kStandingLeft, kLeft);
  L().allSpritesHidden = 1;
  EXPECT_EQ(Composed(), kBg) << "all hidden takes the standing pictures with them";
  // The standing picture returns while the sprites stay hidden; sprite 5 would otherwise cover it.
  L().keepStandingPictures = 1;
  EXPECT_EQ(Composed(), kLeft);
  // The right-click menu's overlay flag in mode_saya hides sprites 0-9 and the bars.
  L().allSpritesHidden = 0;
  L().standingPictures[kStandingLeft].tag.clear();
  // Sprite 5 and the bars disappear together, which uncovers sprite 600. Without modeSaya the same
  // flag has no effect here, and the bars are back on top.
  L().overlayHidden = 1;
  e().settings.modeSaya = 1;
  g().hooks.drawBars = [](Engine& en, const Rect& a) { Paint(en, kBars, a); };
  EXPECT_EQ(Composed(), kS500);
  e().settings.modeSaya = 0;
  EXPECT_EQ(Composed(), kBars);
}

// A tag of "*" and a number hands the drawing to the hook with that number as the slot. The
// sprite's own surface is ignored, but its visible flag still decides.
TEST_F(Compose, LayerPluginSpritesCallTheirSlot) {
  g().hooks.drawLayerPlugin = [](Engine& en, int32_t slot, const Rect& a) {
    Paint(en, {uint8_t(slot), 0, 0}, a);
  };
  SetSprite(7, kS500);
  L().sprites[7].tag = "*12";
  EXPECT_EQ(Composed(), (Bgr{12, 0, 0}));
  L().sprites[7].visible = 0;
  EXPECT_EQ(Composed(), kBg);
}

TEST_F(Compose, ColourFiltersInTheirOrder) {
  const Bgr C{30, 60, 200};
  g().backgroundSurface = Solid(kW, kH, C);
  L().monochrome = 1;
  L().monoBlue = 255, L().monoGreen = 128, L().monoRed = 64;
  // Averages the three channels to grey and then scales it per channel. The colour 30, 60, 200
  // gives 290 / 3 = 96, while its inverse 225, 195, 55 gives 475 / 3 = 158, so the order of the
  // two filters shows in the result.
  auto tint = [&](Bgr p) {
    int grey = (p[0] + p[1] + p[2]) / 3;
    return Bgr{mulTable[grey][255], mulTable[grey][128], mulTable[grey][64]};
  };
  auto invert = [](Bgr p) {
    return Bgr{uint8_t(255 - p[0]), uint8_t(255 - p[1]), uint8_t(255 - p[2])};
  };
  EXPECT_EQ(Composed(3, 3), tint(C));
  // Mode 1 inverts before the tint and mode 2 after it.
  L().negaMode = 1;
  EXPECT_EQ(Composed(3, 3), tint(invert(C))) << "inverted, then tinted";
  L().negaMode = 2;
  EXPECT_EQ(Composed(3, 3), invert(tint(C))) << "tinted, then inverted";
  // On a part of the screen the filters stay inside the area.
  L().monochrome = 0;
  g().composeSurface = Solid(kW, kH, {77, 77, 77});
  // The area reaches one pixel past its stated corner, so columns and rows 1 to 3 are composed.
  // Pixels just outside must keep the filling of 77.
  const Rect r{1, 1, 2, 2};
  ComposeScreen(e(), &r);
  EXPECT_EQ(PixelAt(g().composeSurface, 3, 3), invert(C));
  EXPECT_EQ(PixelAt(g().composeSurface, 4, 4), (Bgr{77, 77, 77}));
  EXPECT_EQ(PixelAt(g().composeSurface, 0, 0), (Bgr{77, 77, 77}));
}

TEST_F(Compose, BackgroundAliasShowsOnePieceOnBlack) {
  Surface bg;
  bg.Create(kW, kH, 24);
  // Each background pixel holds its own position plus one, so a shifted copy can be recognised and
  // no source pixel looks like the black surround.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) SetPixel(bg, x, y, {uint8_t(x + 1), uint8_t(y + 1), 9});
  g().backgroundSurface = bg;
  // The values are x, y, width and height on the screen. The piece comes from the top left of the
  // background: screen (2, 1) shows source (0, 0).
  L().backgroundAlias = {2, 1, 3, 2};
  ComposeScreen(e(), nullptr);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool shown = x >= 2 && x < 5 && y >= 1 && y < 3;
      Bgr want = shown ? Bgr{uint8_t(x - 2 + 1), uint8_t(y - 1 + 1), 9} : Bgr{0, 0, 0};
      EXPECT_EQ(PixelAt(g().composeSurface, x, y), want) << x << "," << y;
    }
  }
  // An alias reaching past a small background copies only what exists.
  g().backgroundSurface = Solid(2, 2, kBg);
  // The 2 x 2 background fills columns 6 to 7 and rows 4 to 5, and (7, 5) is its last pixel. The
  // size of 50 must not read beyond the picture or write beyond the screen.
  L().backgroundAlias = {6, 4, 50, 50};
  EXPECT_EQ(Composed(7, 5), kBg);
  EXPECT_EQ(Composed(5, 5), (Bgr{0, 0, 0}));
}

// Drawing the background may be left out only when something opaque hides it completely. If it
// were skipped wrongly, the blend or the bare screen would show the compose surface's old
// contents.
TEST_F(Compose, OnlyOpaqueCoveringPicturesSkipTheBackground) {
  // A covering sprite with alpha 128 must still blend with the background.
  SetSprite(10, {200, 200, 200}, 0, 0, kW, kH);
  L().sprites[10].surface.alpha = 128;
  // The two weights, 128 and 127, add up to 255.
  const uint8_t mixed = uint8_t(mulTable[200][128] + mulTable[10][127]);
  EXPECT_EQ(Composed(4, 4), (Bgr{mixed, mixed, mixed}));
  // So must a standing picture that covers the screen with alpha.
  L().sprites[10].tag.clear();
  StandingPicture& p = L().standingPictures[kStandingLeft];
  p.tag = "s";
  p.x = p.y = 0;
  p.surface = Solid(kW, kH, {200, 200, 200});
  p.surface.alpha = 128;
  EXPECT_EQ(Composed(4, 4), (Bgr{mixed, mixed, mixed}));
  // An opaque covering sprite in the hidden range does not count.
  p.tag.clear();
  SetSprite(10, {200, 200, 200}, 0, 0, kW, kH);
  L().sprites[10].surface.alpha = 255;
  EXPECT_EQ(Composed(4, 4), (Bgr{200, 200, 200}));
  // A range with equal ends hides exactly that sprite. It still covers the screen in size, so this
  // catches a covering check that forgets the hidden range.
  L().hiddenSpriteLow = L().hiddenSpriteHigh = 10;
  EXPECT_EQ(Composed(4, 4), kBg);
}

TEST_F(Compose, ComposesOnlyTheDirtyArea) {
  SetSprite(3, kS500, 0, 0, kW, kH);
  const Rect r{1, 1, 2, 2};  // inclusive, grown by one: columns and rows 1..3
  ComposeScreen(e(), &r);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool in = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      EXPECT_EQ(PixelAt(g().composeSurface, x, y), in ? kS500 : Bgr({77, 77, 77})) << x << "," << y;
    }
  // Clamping leaves no area at all. That must not be mistaken for the null area, which means the
  // whole screen; pixel (7, 5) would then lose its 77.
  const Rect outside{100, 100, 200, 200};
  ComposeScreen(e(), &outside);  // nothing to do, nothing touched
  EXPECT_EQ(PixelAt(g().composeSurface, 7, 5), (Bgr{77, 77, 77}));
}

// New rectangles are merged into the old one and clamped to the screen: -5 becomes 0 and 100
// becomes 5, the last row.
TEST_F(Compose, DirtyRectanglesGrowAndClamp) {
  Rect& d = g().dirtyRect;
  AddDirtyRect(e(), 2, 3, 4, 4);
  EXPECT_EQ(d, (Rect{2, 3, 4, 4}));
  AddDirtyRect(e(), -5, 4, 1, 100);
  EXPECT_EQ(d, (Rect{0, 3, 4, kH - 1}));
  AddDirtyScreen(e());
  EXPECT_EQ(d, (Rect{0, 0, kW - 1, kH - 1}));

  d = Rect{};
  SetSprite(4, kS500, 1, 1, 3, 2);
  // In alpha mode half of the surface is the mask, so the cell is 3 / 2 = 1 wide. The expected
  // right edge is 1 + 1 + 1 = 3 and the bottom 1 + 2 + 1 = 4.
  L().sprites[4].surface.transMode = kTransAlpha;  // cell width 1
  DirtySprite(e(), 4);
  EXPECT_EQ(d, (Rect{1, 1, 3, 4}));
  d = Rect{};
  // What a layer plugin draws is not bounded by the sprite's surface, so the whole screen is
  // marked.
  L().sprites[4].tag = "*1";
  DirtySprite(e(), 4);
  EXPECT_EQ(d, (Rect{0, 0, kW - 1, kH - 1}));
  d = Rect{};
  // Numbers outside the tables are ignored and leave the rectangle empty.
  DirtySprite(e(), 1000);
  DirtySprite2(e(), -1);
  EXPECT_EQ(d, Rect{});

  // 2 x 4 at 200 %: sw 4, sh 8, d = int(sqrt(80) + 1) = 9, half 4.
  ge_.engine().window.screenWidth = ge_.engine().window.screenHeight = 100;
  Sprite2& t = L().sprites2[3];
  t.surface = Solid(2, 4, kSp2);
  t.centreX = 50, t.centreY = 40, t.scaleX = t.scaleY = 200;
  DirtySprite2(e(), 3);
  EXPECT_EQ(d, (Rect{46, 36, 54, 44}));
}

// The effect argument read at the script position.
class Effects : public Compose {
 protected:
  // The newline ends the argument as a script line would. The position starts at 0, so its value
  // afterwards is the number of characters read.
  void Run(const std::string& argument) {
    e().interp.script.buffer = argument + "\n";
    e().interp.position = 0;
    ReadEffectAndRun(e());
  }
  std::string ErrorMessage() { return Utf8(e().outcome.errorMessage); }
};

// Effect 0 leaves both the screen and the dirty rectangle as they are, so the area of sprite 1 is
// still pending when sprite 2 is added. Effect 1 then shows both and empties the rectangle.
TEST_F(Effects, NumberZeroKeepsTheChangeForTheNextPrint) {
  SetSprite(1, kS500);
  DirtySprite(e(), 1);
  Run("0");
  EXPECT_EQ(PixelAt(g().screenSurface, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_FALSE(DirtyRectEmpty(g().dirtyRect));
  SetSprite(2, kS499, 5, 3);
  DirtySprite(e(), 2);
  Run("1");
  EXPECT_EQ(PixelAt(g().screenSurface, 0, 0), kS500);
  EXPECT_EQ(PixelAt(g().screenSurface, 5, 3), kS499);
  EXPECT_TRUE(DirtyRectEmpty(g().dirtyRect));
  EXPECT_EQ(ge_.host().frameWidth(), kW) << "the window repainted";
  EXPECT_EQ(e().interp.position, 1);
}

TEST_F(Effects, TypeWithDurationAndMaskIsUsedDirectly) {
  SetSprite(1, kS500);
  DirtySprite(e(), 1);
  Run("1, 500, \"mask\"");
  EXPECT_EQ(PixelAt(g().screenSurface, 0, 0), kS500);
  // All 14 characters are consumed, including the quoted name, so a script would continue right
  // behind the argument.
  EXPECT_EQ(e().interp.position, 14);
}

// A lone number is looked up in the effect table, whereas a number followed by a duration is taken
// as the type itself. That is why "2" fails as undefined while 19 and 15 get messages about the
// type and the missing picture.
TEST_F(Effects, UndefinedAndMissingEffectsAreErrorBoxes) {
  struct Case {
    const char* argument;
    const char* message;
  };
  for (Case c : {Case{"2", "未定義のエフェクトを使いました"},
                 {"256", "未定義のエフェクトを使いました"},
                 {"-1, 100", "未定義のエフェクトを使いました"},
                 {"19, 100", "不正なエフェクト番号です。EFFECT命令をチェックしてください。"},
                 {"15, 100", "エフェクトの三番目の画像指定がありません。"}}) {
    // Six bytes include the terminating zero; the length leaves it out. No interpreter loop has
    // run, so the current command word has to be filled in by hand.
    std::memcpy(e().word, "print", 6);
    e().wordLength = 5;
    EXPECT_THROW(Run(c.argument), FatalError) << c.argument;
    EXPECT_EQ(ErrorMessage(), c.message) << c.argument;
    EXPECT_EQ(Utf8(e().outcome.errorTitle), "エラー");
  }
  // A number defined by `effect` is looked up in the table.
  g().effects[2].type = 1;
  Run("2");
}

// A whole game run, where humanz stands in the first script part and the printing commands in the
// second. A value of 1000 is refused and ends the run with code 1.
TEST(GraphicsCommands, PrintRepaintAndHumanzInScripts) {
  TestGame g;
  g.Script("humanz 20\n", "print 1\nrepaint\nprint 0\nend\n");
  EXPECT_EQ(g.Run(), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().graphics.layers.humanz, 20);

  TestGame bad;
  bad.Script("humanz 1000\n", "end\n");
  EXPECT_EQ(bad.Run(), 1);
  EXPECT_EQ(bad.errorTitle(), "エラー");
  EXPECT_EQ(bad.errorMessage(), "humanz指定が範囲外です。");
}

TEST(GraphicsCommands, GameResetEmptiesTheLayers) {
  GraphicsEngine ge(kW, kH);
  // The reference is kept across the reset, so the checks read the state that was cleared in
  // place.
  LayerState& L = ge.layers();
  L.sprites[3].tag = "a";
  L.sprites[3].x = 9;
  L.standingPictures[0].tag = "b";
  L.humanOrder = "LCR";
  L.negaMode = 2;
  L.humanz = 30;
  L.allSpritesHidden = 1;
  L.hiddenSpriteLow = 1;
  GraphicsGameReset(ge.engine());
  EXPECT_TRUE(L.sprites[3].tag.empty());
  EXPECT_EQ(L.sprites[3].x, 0);
  EXPECT_TRUE(L.standingPictures[0].tag.empty());
  EXPECT_TRUE(L.humanOrder.empty());
  EXPECT_EQ(L.negaMode, 0);
  EXPECT_EQ(L.allSpritesHidden, 0);
  // Together with a lower high end this default gives an empty hidden range, so no sprite is
  // hidden.
  EXPECT_EQ(L.hiddenSpriteLow, 9999);
  EXPECT_EQ(L.humanz, 30) << "humanz survives a game reset";
  EXPECT_EQ(L.backgroundName, "black");
  // The last standing position is three quarters of the width, 3 * (8 / 4) = 6, and the standing
  // line is the screen height.
  EXPECT_EQ(L.standingPictures[2].centre, 3 * (kW / 4));
  EXPECT_EQ(L.underline, kH);
}

}  // namespace
}  // namespace mavelt::test
