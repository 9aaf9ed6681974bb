// The background, standing-picture and sprite commands, checked on the screen's pixels after
// the change was shown, and their errors.

#include <gtest/gtest.h>

#include "graphics/compose.h"
#include "sprite_test_game.h"

namespace mavelt::test {
namespace {

// Screen gives a pixel as 0xRRGGBB, so these three read back as 0xFF0000, 0x00FF00 and 0x0000FF,
// and a mixed-up channel order shows at once.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The stored name is not the argument as written: BLACK is kept in lower case, a quoted colour
// loses its quotes, and $1 is replaced by the string it holds.
TEST(SpriteBackground, ColoursAndPicturesWithTheirNames) {
  struct Case {
    const char* argument;
    uint32_t shown;
    const char* name;
  };
  const Case cases[] = {
      {"white", 0xFFFFFF, "white"},     {"BLACK", 0x000000, "black"},
      {"#102030", 0x102030, "#102030"}, {"\"#405060\"", 0x405060, "#405060"},
      {"$1", 0x708090, "#708090"},      {"\"full.png\"", 0x00FF00, "full.png"},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    // As large as the screen, because a smaller picture would leave black at the two corners
    // checked below.
    s.Picture("full.png", kSpriteScreenW, kSpriteScreenH, kGreen);
    s.Run("", std::string("mov $1,\"#708090\"\nbg ") + c.argument + ",1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.argument << " " << s.Error();
    EXPECT_EQ(s.Screen(0, 0), c.shown) << c.argument;
    EXPECT_EQ(s.Screen(kSpriteScreenW - 1, kSpriteScreenH - 1), c.shown) << c.argument;
    EXPECT_EQ(s.layers().backgroundName, c.name) << c.argument;
  }
}

TEST(SpriteBackground, SmallerPictureIsCentredOnBlackAndClearsStandingPictures) {
  SpriteGame s;
  s.Picture("small.png", 160, 120, kRed);
  s.Picture("man.png", 10, 10, kBlue);
  // The 10 x 10 man stands at x 155 to 164 and y 230 to 239, so the pixel (160, 235) read at the
  // end would still be blue if bg had left him there.
  s.Run("", "bg white,1\nld c,\":c;man.png\",1\nbg \"small.png\",1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // The screen is 320 x 240, so the picture starts at (320 - 160) / 2 = 80 and (240 - 120) / 2 =
  // 60 and ends at 239 and 179. The pixels tested lie on its corners and just outside them.
  EXPECT_EQ(s.Screen(80, 60), 0xFF0000u);
  EXPECT_EQ(s.Screen(239, 179), 0xFF0000u);
  EXPECT_EQ(s.Screen(79, 60), 0x000000u);
  EXPECT_EQ(s.Screen(240, 179), 0x000000u);
  EXPECT_EQ(s.Screen(80, 180), 0x000000u);
  EXPECT_TRUE(s.layers().standingPictures[kStandingCentre].tag.empty());
  // The picture the standing picture stood on is gone: the centre shows the background.
  EXPECT_EQ(s.Screen(160, 235), 0x000000u);
}

TEST(SpriteStanding, PositionsOnTheCentreLinesAndUnderline) {
  SpriteGame s;
  s.Picture("tall.png", 40, 80, kRed);
  s.Picture("wide.png", 60, 20, kBlue);
  // The first two pictures are loaded with effect 0 and appear only with the effect 1 of the last
  // one. The capital L must work like a small l.
  s.Run("",
        "bg white,1\nld c,\":c;tall.png\",0\nld L,\":c;wide.png\",0\nld r,\":c;tall.png\",1\n"
        "end\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  const auto& p = s.layers().standingPictures;
  // Centres at a quarter, half and three quarters of the width; feet on the bottom line.
  EXPECT_EQ(p[kStandingCentre].x, 140);
  // The feet stand on row 239, so the top is 240 minus the height: 160 for the tall picture, 220
  // for the wide one.
  EXPECT_EQ(p[kStandingCentre].y, 160);
  // The left edge is the centre line minus half the width: 80 - 30 = 50 here, 160 - 20 = 140 in
  // the centre and 240 - 20 = 220 on the right.
  EXPECT_EQ(p[kStandingLeft].x, 50);
  EXPECT_EQ(p[kStandingLeft].y, 220);
  EXPECT_EQ(p[kStandingRight].x, 220);
  EXPECT_EQ(s.Screen(140, 160), 0xFF0000u);
  EXPECT_EQ(s.Screen(139, 160), 0xFFFFFFu);
  // The last pixel of the centre picture: 140 + 40 - 1 = 179 across, 160 + 80 - 1 = 239 down.
  EXPECT_EQ(s.Screen(179, 239), 0xFF0000u);
  EXPECT_EQ(s.Screen(50, 220), 0x0000FFu);
  EXPECT_EQ(s.Screen(259, 160), 0xFF0000u);
}

TEST(SpriteStanding, HumanposAndClearingOneOrAll) {
  SpriteGame s;
  s.Picture("man.png", 20, 20, kRed);
  // humanpos replaces the three centre lines. The pictures are 20 wide, so they start at 20, 90
  // and 190, and x 100 is inside the centre one until cl c removes it.
  s.Run("humanpos 30,100,200\n",
        "bg white,1\nld l,\":c;man.png\",0\nld c,\":c;man.png\",0\nld r,\":c;man.png\",1\n"
        "cl c,1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.Screen(20, 230), 0xFF0000u);
  EXPECT_EQ(s.Screen(100, 230), 0xFFFFFFu);  // cleared
  EXPECT_EQ(s.Screen(190, 230), 0xFF0000u);

  SpriteGame all;
  all.Picture("man.png", 20, 20, kRed);
  all.Run("", "bg white,1\nld l,\":c;man.png\",0\nld r,\":c;man.png\",1\ncl A,1\nend\n");
  EXPECT_EQ(all.Screen(80, 230), 0xFFFFFFu);
  EXPECT_EQ(all.Screen(240, 230), 0xFFFFFFu);
  for (const StandingPicture& p : all.layers().standingPictures) EXPECT_TRUE(p.tag.empty());
}

TEST(SpriteStanding, UnknownLetterChangesNothingButStillShowsTheEffect) {
  SpriteGame s;
  s.Picture("man.png", 20, 20, kRed);
  // bg has effect 0, so the white is still waiting to be shown. It can reach the screen only
  // through the effect given to the commands with the unknown letters.
  s.Run("", "bg white,0\nld x,\"man.png\",1\ncl q,1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.Screen(160, 230), 0xFFFFFFu);
}

TEST(Sprites, LoadMoveAndAlpha) {
  SpriteGame s;
  s.Picture("red.png", 10, 10, kRed);
  // Loading the same tag again keeps the alpha given before; only a given alpha changes it.
  s.Run("",
        "bg black,1\nlsp 3,\":c;red.png\",0,0,128\nlsp 3,\":c;red.png\",20,30\nprint 1\n"
        "end\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // Red at alpha 128 over black leaves 128 = 0x80 in the red channel. An alpha reset by the second
  // lsp would give 0xFF0000.
  EXPECT_EQ(s.Screen(20, 30), 0x800000u);
  EXPECT_EQ(s.Screen(0, 0), 0x000000u);
  EXPECT_EQ(s.layers().sprites[3].surface.alpha, 128);
}

TEST(Sprites, RelativeAndAbsoluteMovesClampAlpha) {
  struct Case {
    const char* lines;
    int32_t x, y, alpha;
  };
  // Each sprite starts at (10, 10) with no alpha, stored as -1. A relative alpha then counts from
  // 255: 255 - 55 = 200, and 255 - 300 is held at 0. Without an alpha argument the -1 stays. An
  // absolute alpha is held to 0..255 as well, so the -1 given to amsp becomes 0 and does not mean
  // "none".
  const Case cases[] = {
      {"msp 1,5,-3,-300\n", 15, 7, 0}, {"msp 1,0,0,-55\n", 10, 10, 200},  // no alpha counts as 255
      {"msp 1,1,1\n", 11, 11, -1},     {"amsp 1,40,50,300\n", 40, 50, 255},
      {"amsp 1,-4,2,-1\n", -4, 2, 0},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Picture("red.png", 10, 10, kRed);
    s.Run("", std::string("lsp 1,\":c;red.png\",10,10\n") + c.lines + "end\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.lines << s.Error();
    const Sprite& sp = s.layers().sprites[1];
    EXPECT_EQ(sp.x, c.x) << c.lines;
    EXPECT_EQ(sp.y, c.y) << c.lines;
    EXPECT_EQ(sp.surface.alpha, c.alpha) << c.lines;
  }
}

TEST(Sprites, ClearingOneKeepsItsPlaceClearingAllMovesThemAway) {
  SpriteGame s;
  s.Picture("red.png", 10, 10, kRed);
  s.Run("",
        "bg white,1\nlsp 1,\":c;red.png\",10,10\nlsp 2,\":c;red.png\",30,10\nprint 1\n"
        "csp 1\nprint 1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.Screen(10, 10), 0xFFFFFFu);
  EXPECT_EQ(s.Screen(30, 10), 0xFF0000u);
  EXPECT_TRUE(s.layers().sprites[1].tag.empty());
  // Only the picture and its tag go; the position survives csp with a single number.
  EXPECT_EQ(s.layers().sprites[1].x, 10);

  SpriteGame all;
  all.Picture("red.png", 10, 10, kRed);
  all.Run("",
          "bg white,1\nlsp 1,\":c;red.png\",10,10\nlsp 2,\":c;red.png\",30,10\nprint 1\n"
          "csp -1\nprint 1\nend\n");
  EXPECT_EQ(all.Screen(30, 10), 0xFFFFFFu);
  // csp -1 also moves the sprites that were loaded to (-1000, -1000), unlike clearing them one by
  // one.
  for (int n : {1, 2}) {
    EXPECT_EQ(all.layers().sprites[n].x, -1000);
    EXPECT_EQ(all.layers().sprites[n].y, -1000);
  }
  EXPECT_EQ(all.layers().sprites[3].x, 0);  // never loaded: not moved
}

TEST(Sprites, VisibilityDirtiesOnlyWhenItChanges) {
  SpriteGame s;
  s.Picture("red.png", 10, 10, kRed);
  // print shows the pending changes and leaves the dirty rectangle empty. Setting a visible sprite
  // visible again must keep it empty, or the next print would redraw for nothing.
  s.Run("", "lsp 1,\":c;red.png\",20,30\nprint 1\nvsp 1,1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  Engine& e = s.engine();
  EXPECT_TRUE(DirtyRectEmpty(e.graphics.dirtyRect));
  EXPECT_EQ(s.Screen(20, 30), 0xFF0000u);

  SpriteGame hide;
  hide.Picture("red.png", 10, 10, kRed);
  hide.Run("", "lsp 1,\":c;red.png\",20,30\nprint 1\nvsp 1,0\nvsp 2,1\nend\n");
  // The 10 x 10 picture covers 20 to 29 and 30 to 39, and the rectangle's far edges are 20 + 10 +
  // 1 = 31 and 30 + 10 + 1 = 41. The vsp on the empty sprite 2 must not widen it.
  EXPECT_EQ(hide.engine().graphics.dirtyRect, (Rect{20, 30, 31, 41}));
  EXPECT_EQ(hide.layers().sprites[2].visible, 0);  // no picture: unchanged
}

TEST(Sprites, HidingRangesAndAllSprites) {
  struct Case {
    const char* lines;
    uint32_t at5, at50;
  };
  // The range of sphide includes its last number, so 0,5 hides sprite 5 and leaves 50. Both resume
  // commands bring the sprites back without loading them again.
  const Case cases[] = {
      {"", 0xFF0000, 0x0000FF},
      {"sphide 0,5\n", 0xFFFFFF, 0x0000FF},
      {"sphide 0,5\nspresume\n", 0xFF0000, 0x0000FF},
      {"allsphide\n", 0xFFFFFF, 0xFFFFFF},
      {"allsphide\nallspresume\n", 0xFF0000, 0x0000FF},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Picture("red.png", 10, 10, kRed);
    s.Picture("blue.png", 10, 10, kBlue);
    s.Run("", std::string("bg white,1\nlsp 5,\":c;red.png\",0,0\nlsp 50,\":c;blue.png\",20,0\n") +
                  c.lines + "print 1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.lines << s.Error();
    EXPECT_EQ(s.Screen(0, 0), c.at5) << c.lines;
    EXPECT_EQ(s.Screen(20, 0), c.at50) << c.lines;
  }
}

TEST(Sprites, SizeModeAndCellQueries) {
  SpriteGame s;
  s.Cells("cells.png", 6, 4, {kRed, kGreen, kBlue});
  // getspsize gives width, height and number of cells. getspmode takes the variable first and the
  // sprite second: 0 after lsph, 1 once vsp has shown the sprite. Sprite 8 was never loaded and
  // reports a width of 0.
  s.Run("",
        "lsph 7,\":a/3,100,0;cells.png\",0,0\ngetspsize 7,%1,%2,%3\ngetspmode %4,7\n"
        "getspsize 8,%5,%6\nvsp 7,1\ngetspmode %7,7\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // Alpha cells show half their width: the other half is the mask.
  EXPECT_EQ(s.game.Num(1), 3);
  EXPECT_EQ(s.game.Num(2), 4);
  EXPECT_EQ(s.game.Num(3), 3);
  EXPECT_EQ(s.game.Num(4), 0);
  EXPECT_EQ(s.game.Num(5), 0);
  EXPECT_EQ(s.game.Num(7), 1);
}

TEST(Sprites, CellSelectsThePartShownAndLargerCellsShowTheLast) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  // Mode 3 never advances by itself, so the cells seen are those set by cell. The 9 is beyond the
  // three cells and ends on the last, index 2, which is blue.
  s.Run("",
        "bg white,1\nlsp 1,\":c/3,0,3;cells.png\",0,0\nlsp 2,\":c/3,0,3;cells.png\",10,0\n"
        "cell 1,1\ncell 2,9\nprint 1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.Screen(0, 0), 0x00FF00u);
  EXPECT_EQ(s.Screen(10, 0), 0x0000FFu);
}

TEST(Sprites, RgbGradationRecoloursTheKeyTopToBottom) {
  SpriteGame s;
  // Key colour green on rows 1..3 of column 0; the rest red.
  s.game.Write(
      "g.png",
      MakePng(
          4, 5, [](int x, int y) { return x == 0 && y >= 1 && y <= 3 ? kGreen : kRed; }, false));
  // After the sprite number come the top colour (0, 0, 0), the bottom colour (200, 100, 0) and the
  // key colour (0, 255, 0).
  s.Run("",
        "lsp 1,\":c;g.png\",0,0\nsp_rgb_gradation 1,0,0,0,200,100,0,0,255,0,0\n"
        "print 1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // The gradation spans only the rows that hold the key colour, here 1 to 3, so row 1 has the pure
  // top colour and row 3 the pure bottom one. Spread over all five rows, row 1 would already be
  // (50, 25, 0).
  EXPECT_EQ(s.Screen(0, 1), 0x000000u);
  EXPECT_EQ(s.Screen(0, 2), 0x643200u);  // half way: (100, 50, 0)
  EXPECT_EQ(s.Screen(0, 3), 0xC86400u);
  EXPECT_EQ(s.Screen(1, 2), 0xFF0000u);
}

TEST(Sprites, MinusOneActsOnTheTextWindowPicture) {
  SpriteGame s;
  // The image bytes are in the order blue, green, red, so p[2] goes on top to match the form
  // Screen uses. The image is looked up on each call, so the lambda stays right after the second
  // Run replaces the window picture.
  auto pixel = [&s](int x, int y) {
    const uint8_t* p = s.engine().textWindow.windowImage.At(x, y);
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  // spreload -1: the window picture is read again after its file changed.
  const std::string shot = "getscreenshot 4,5\nsavescreenshot \"w.bmp\"\n";
  // The window is loaded from a blue screenshot, then the same file is overwritten with a green
  // one. The tag does not change, so only spreload can turn the pixel green.
  s.Run("", "bg #0000ff,1\n" + shot + "setwindow 0,0,1,1,2,2,0,0,0,0,0,\":c;w.bmp\",0,0\n" +
                "bg #00ff00,1\n" + shot + "spreload -1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(pixel(0, 0), 0x00FF00u);

  // sp_rgb_gradation -1: the key colour of the window picture is recoloured.
  s.game.Write(
      "g.png",
      MakePng(
          4, 5, [](int x, int y) { return x == 0 && y >= 1 && y <= 3 ? kGreen : kRed; }, false));
  s.Run("",
        "setwindow 0,0,1,1,2,2,0,0,0,0,0,\":c;g.png\",0,0\n"
        "sp_rgb_gradation -1,0,0,0,200,100,0,0,255,0,0\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(pixel(0, 2), 0x643200u);
  EXPECT_EQ(pixel(1, 2), 0xFF0000u);
}

TEST(Sprites2, DrawnAboutTheirCentreScaledAndTurned) {
  struct Case {
    const char* lines;
    int left, top, right, bottom;  // the red box, inclusive
  };
  // Positions name the centre and scales are percentages. At 100 the 4 x 2 picture covers 50 - 2 =
  // 48 to 51 across and 49 to 50 down; at 200 it is 8 x 4 and covers 46 to 53 and 48 to 51. msp2
  // adds to the scale too: 100 + 100 = 200 in the last row.
  const Case cases[] = {
      {"lsp2 1,\":c;red.png\",50,50,100,100,0\n", 48, 49, 51, 50},
      {"lsp2 1,\":c;red.png\",50,50,200,200,0\n", 46, 48, 53, 51},
      // A quarter turn stands the 4 x 2 picture on its end (its last row falls outside the
      // drawing box of radius 2).
      {"lsp2 1,\":c;red.png\",50,50,100,100,90\n", 49, 49, 50, 51},
      {"lsph2 1,\":c;red.png\",50,50,100,100,0\nvsp2 1,1\n", 48, 49, 51, 50},
      {"lsp2 1,\":c;red.png\",10,10,100,100,0\namsp2 1,50,50,100,100,0\n", 48, 49, 51, 50},
      {"lsp2 1,\":c;red.png\",40,45,100,100,0\nmsp2 1,10,5,100,100,0\n", 46, 48, 53, 51},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Picture("red.png", 4, 2, kRed);
    s.Run("", std::string("bg white,1\n") + c.lines + "print 1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.lines << s.Error();
    // The scan reaches past the largest box on all sides, so it also catches stray pixels around
    // the sprite.
    for (int y = 44; y <= 56; ++y) {
      for (int x = 44; x <= 56; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        EXPECT_EQ(s.Screen(x, y), inside ? 0xFF0000u : 0xFFFFFFu) << c.lines << x << "," << y;
      }
    }
  }
}

TEST(Sprites2, AnglesAreCorrectedOnceAndAlphaDefaultsToOpaque) {
  struct Case {
    const char* lines;
    int32_t angle, alpha;
  };
  // Each sprite starts at angle 350. A full turn is added or taken off at most once, so results
  // may stay outside 0..359: 350 + 30 = 380 becomes 20, 10 - 400 = -390 becomes -30, and 725
  // becomes 365. msp2 and amsp2 hold alpha to 0..255, with 255 when none was given, while lsp2
  // stores its value unchanged, as the -7 shows.
  const Case cases[] = {
      {"msp2 1,0,0,0,0,30\n", 20, 255},
      {"amsp2 1,0,0,100,100,10\nmsp2 1,0,0,0,0,-400\n", -30, 255},
      {"amsp2 1,0,0,100,100,725,300\n", 365, 255},
      {"msp2 1,0,0,0,0,0,-100\n", 350, 155},
      {"lsp2 1,\":c;red.png\",0,0,100,100,350,-7\n", 350, -7},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Picture("red.png", 4, 2, kRed);
    s.Run("", std::string("lsp2 1,\":c;red.png\",0,0,100,100,350\n") + c.lines + "end\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.lines << s.Error();
    EXPECT_EQ(s.layers().sprites2[1].angle, c.angle) << c.lines;
    EXPECT_EQ(s.layers().sprites2[1].surface.alpha, c.alpha) << c.lines;
  }
}

TEST(Sprites2, ClearingAndHidingAll) {
  struct Case {
    const char* lines;
    uint32_t at50, at80;
    int32_t centreX1;
  };
  const Case cases[] = {
      {"", 0xFF0000, 0xFF0000, 50},
      {"allsp2hide\n", 0, 0, 50},
      {"allsp2hide\nallsp2resume\ncsp2 1\n", 0, 0xFF0000, 50},
      {"csp2 -1\n", 0, 0, -1000},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Picture("red.png", 4, 2, kRed);
    // The background is black because sprite 2 is added to what lies below it: red plus black
    // stays pure red, and 0 means that nothing was drawn.
    s.Run("", std::string("bg black,1\nlsp2 1,\":c;red.png\",50,50,100,100,0\n"
                          "lsp2add 2,\":c;red.png\",80,50,100,100,0\n") +
                  c.lines + "print 1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.lines << s.Error();
    EXPECT_EQ(s.Screen(50, 50), c.at50) << c.lines;
    EXPECT_EQ(s.Screen(80, 50), c.at80) << c.lines;
    // csp2 1 leaves the centre at 50, while csp2 -1 moves it to -1000, as csp does for the plain
    // sprites.
    EXPECT_EQ(s.layers().sprites2[1].centreX, c.centreX1) << c.lines;
  }
}

TEST(SpriteString, HidesShowsMovesAndSetsCells) {
  struct Case {
    const char* program;
    int32_t visible0, visible1, visible2, cell1, x1;
  };
  // Sprite 0 and 1 shown, 2 hidden; sprite 1 has three cells and stands at x 10.
  const Case cases[] = {
      {"C1", 1, 0, 0, 0, 10},         {"C0-1", 0, 0, 0, 0, 10}, {"c0-5000", 0, 0, 0, 0, 10},
      {"P2,1 P1,2", 1, 1, 1, 2, 10},  {"P2", 1, 1, 1, 0, 10},   {"C1\tM1,40,50", 1, 1, 0, 0, 40},
      {"m2,1,1p1,1", 1, 1, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
    s.Run("", std::string("lsp 0,\":c;cells.png\",0,0\nlsp 1,\":c/3,0,3;cells.png\",10,20\n"
                          "lsph 2,\":c/3,0,3;cells.png\",0,0\nspstr \"") +
                  c.program + "\"\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.program << " " << s.Error();
    const auto& sp = s.layers().sprites;
    EXPECT_EQ(sp[0].visible, c.visible0) << c.program;
    EXPECT_EQ(sp[1].visible, c.visible1) << c.program;
    EXPECT_EQ(sp[2].visible, c.visible2) << c.program;
    EXPECT_EQ(sp[1].surface.cell, c.cell1) << c.program;
    EXPECT_EQ(sp[1].x, c.x1) << c.program;
  }
}

TEST(SpriteString, BadProgramsAreErrors) {
  // An unknown letter, a move without its y, a file name with no closing bracket, one with no
  // comma before it, and a stray character at the end. The message quotes the whole program, not
  // just the bad part.
  const char* bad[] = {"X1", "M1,2", "S1,(a.wav", "S1 (a.wav)", "P1;"};
  for (const char* program : bad) {
    SpriteGame s;
    s.Run("", std::string("spstr \"") + program + "\"\nend\n");
    EXPECT_EQ(s.Error(), std::string("エラー / 拡張ボタン指定が間違っています：") + program)
        << program;
  }
  SpriteGame tooLong;
  // Twenty digits do not fit even a signed 64-bit number. This is reported as a syntax error with
  // a message of its own.
  tooLong.Run("", "spstr \"C12345678901234567890\"\nend\n");
  EXPECT_EQ(tooLong.Error(), "構文エラー / 数字が長すぎます。:C12345678901234567890");
}

TEST(SpriteErase, PictureCommandsRemoveTheTextWindowFirst) {
  struct Case {
    const char* word;
    const char* arguments;
    int32_t erased;    // calls of the erase step
    int32_t standing;  // the last call was for a standing-picture command
  };
  // All rows run on one engine, so their order matters: msp is an error on an undefined sprite and
  // must come while sprite 1 is loaded, before csp clears it.
  const Case cases[] = {
      {"bg", "white,0", 1, 0}, {"ld", "c,\"p.png\",0", 1, 1},
      {"cl", "a,0", 1, 1},     {"lsp", "1,\"p.png\",0,0", 1, 0},
      {"msp", "1,1,1", 1, 0},  {"vsp", "1,0", 1, 0},
      {"csp", "1", 1, 0},      {"lsp2", "1,\"p.png\",0,0,100,100,0", 1, 0},
      {"cell", "1,0", 0, 0},   {"humanorder", "\"lcr\",0", 0, 0},
  };
  SpriteGame s;
  s.Picture("p.png", 4, 4, kRed);
  s.Run("", "lsp 1,\"p.png\",0,0\nend\n");
  Engine& e = s.engine();
  // Set after the first Run, so the lsp there is not counted. The lambda captures nothing and
  // reports through the engine it is given, in numeric variables 1 and 2.
  e.graphics.hooks.eraseTextWindow = [](Engine& en, bool standing) {
    ++en.vars.numeric[1];
    en.vars.numeric[2] = standing;
  };
  for (const Case& c : cases) {
    e.vars.numeric[1] = e.vars.numeric[2] = 0;
    // A handler reads its arguments from the script at the current position, so the buffer holds
    // only the arguments and the line end, without the command word, and the position goes back to
    // 0 for each case.
    e.interp.script.buffer = std::string(c.arguments) + "\n";
    e.interp.position = 0;
    e.commands.Find(c.word)->handler(e);
    EXPECT_EQ(e.vars.numeric[1], c.erased) << c.word;
    EXPECT_EQ(e.vars.numeric[2], c.standing) << c.word;
  }
}

TEST(Sprites, ScriptErrors) {
  struct Case {
    const char* lines;
    const char* title;
    const char* message;
  };
  // The numbers 1000 and 256 are the first ones past each range. The vsp case uses -2 because -1
  // has a meaning of its own in several sprite commands. For getspsize, a plain number and a
  // string variable are both refused, and the message names the place of the wrong argument.
  const Case cases[] = {
      {"msp 5,1,1\n", "エラー", "定義されていないスプライト5を使おうとしました。"},
      {"amsp 6,1,1\n", "エラー", "定義されていないスプライト6を使おうとしました。"},
      {"msp2 7,1,1,1,1,1\n", "エラー", "定義されていないスプライト２7を使おうとしました。"},
      {"amsp2 8,1,1,1,1,1\n", "エラー", "定義されていないスプライト２8を使おうとしました。"},
      {"lsp 1000,\"p.png\",0,0\n", "エラー", "スプライト番号1000は範囲外です（0～999）。"},
      {"vsp -2,1\n", "エラー", "スプライト番号-2は範囲外です（0～999）。"},
      {"lsp2 256,\"p.png\",0,0,100,100,0\n", "エラー",
       "スプライト２番号256は範囲外です（0～255）。"},
      {"getspsize 1,3,%2\n", "構文エラー", "getspsizeの第ニ引数は数字変数です。"},
      {"getspsize 1,%1,$2\n", "構文エラー", "getspsizeの第三引数は数字変数です。"},
      {"getspsize 1,%1,%2,4\n", "構文エラー", "getspsizeの第四引数は数字変数です。"},
      {"getspmode 1,1\n", "構文エラー", "getspmodeの第一引数は数字変数です。"},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    // The picture exists, so the range errors cannot be mistaken for a missing file.
    s.Picture("p.png", 4, 4, kRed);
    s.Run("", std::string(c.lines) + "end\n");
    EXPECT_EQ(s.Error(), std::string(c.title) + " / " + c.message) << c.lines;
  }
  SpriteGame bgname;
  // Here a numeric variable stands where a string variable is needed, the reverse of the getspsize
  // cases.
  bgname.Run("getbgname %1\n", "end\n");
  EXPECT_EQ(bgname.Error(), "構文エラー / getbgnameの第一引数は文字変数です。");
}

}  // namespace
}  // namespace mavelt::test
