// The drawing, shake and picture commands: the pixel work of each on small pictures, and the
// commands in headless games (results by pixels, pacing by the virtual clock, files written).

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "graphics/blend.h"
#include "graphics/bmp.h"
#include "graphics/draw_pixels.h"
#include "graphics_fixture.h"
#include "platform/posix/posix_files.h"
#include "platform/output_files.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

const Bgr kA{10, 20, 30}, kBlack{0, 0, 0};

// A target pixel (x, y) takes source (x - 2, y + 1), so (2, 0) shows source (0, 1), whose colour
// is {1, 2, 9}. Columns 0 and 1 and the bottom row have no source and must be cleared.
TEST(DrawPixels, ShiftedPictureLeavesBlackStrips) {
  Surface src;
  src.Create(6, 5, 24);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      SetPixel(src, x, y, {static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 1), 9});
  // The filling of 99 tells a strip that was blackened from one that was not touched.
  Surface dst = Solid(6, 5, {99, 99, 99});
  DrawShifted(dst, src, 2, -1);
  EXPECT_EQ(PixelAt(dst, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(dst, 1, 3), kBlack);
  EXPECT_EQ(PixelAt(dst, 2, 0), (Bgr{1, 2, 9}));
  EXPECT_EQ(PixelAt(dst, 5, 3), (Bgr{4, 5, 9}));
  EXPECT_EQ(PixelAt(dst, 4, 4), kBlack) << "the bottom row the picture moved away from";
}

// A cycle has 16 frames: four out, eight across to the other side, four back. The step per frame
// is the third argument times the cycles left, so 2 cycles at 4 move by 8 and then by 4, with
// peaks of 32 and 16.
TEST(DrawPixels, ShakeSwingsShrinkEachCycle) {
  std::vector<int32_t> quakex, quakey;
  for (int32_t f = 0; f < 32; ++f) quakex.push_back(ShakeOffset(2, f, 4));
  for (int32_t f = 0; f < 16; ++f) quakey.push_back(ShakeOffset(1, f, 3));
  EXPECT_EQ(quakex, (std::vector<int32_t>{0,   8,   16,  24,  32, 24,  16,  8,   0,  -8, -16,
                                          -24, -32, -24, -16, -8, 0,   4,   8,   12, 16, 12,
                                          8,   4,   0,   -4,  -8, -12, -16, -12, -8, -4}));
  EXPECT_EQ(quakey,
            (std::vector<int32_t>{0, 3, 6, 9, 12, 9, 6, 3, 0, -3, -6, -9, -12, -9, -6, -3}));
}

// Frame 4 adds 4 * 8 = 32 to the channels. The result is then mixed into the compose surface with
// weights 64 and 191, which add up to 255. The screen has a single colour, so the zoom cannot
// change what is sampled.
TEST(DrawPixels, FlushFrameBrightensAndLaysTheZoomOverCompose) {
  Surface screen = Solid(8, 8, kA), compose = Solid(8, 8, {100, 100, 100}), work = Solid(8, 8, {});
  FlushFrame(work, compose, screen, 4, 8, 8);
  EXPECT_EQ(PixelAt(work, 3, 3), (Bgr{10 + 32, 20 + 32, 30 + 32}));
  const uint8_t want = static_cast<uint8_t>(mulTable[42][64] + mulTable[100][191]);
  EXPECT_EQ(PixelAt(compose, 7, 0)[0], want);
  // Frame 31 would add 248 to 250, which must stop at 255 and not wrap round.
  Surface bright = Solid(8, 8, {250, 0, 0});
  FlushFrame(work, compose, bright, 31, 8, 8);
  EXPECT_EQ(PixelAt(work, 0, 0)[0], 255) << "saturated";
}

TEST(DrawPixels, StretchAndPanoramaColumns) {
  // `blt`'s stretch: a 2 x 1 area of an 8-bit picture doubled onto 4 x 2, nearest neighbour.
  Surface button = Indexed(3, 1, {0, 1, 2}, {{1, 1, 1}, {50, 60, 70}, {80, 90, 100}});
  Surface window = Solid(6, 3, kA);
  // The target box starts at (1, 1) and is 4 x 2; the source box starts at column 1 of the button.
  // Columns 1 and 2 take the first source pixel, 3 and 4 the second, and column 5 is already
  // outside.
  StretchNearest(window, 1, 1, 4, 2, button, 1, 0, 2, 1);
  EXPECT_EQ(PixelAt(window, 1, 1), (Bgr{50, 60, 70}));
  EXPECT_EQ(PixelAt(window, 2, 2), (Bgr{50, 60, 70}));
  EXPECT_EQ(PixelAt(window, 3, 1), (Bgr{80, 90, 100}));
  EXPECT_EQ(PixelAt(window, 5, 1), kA);
  EXPECT_EQ(PixelAt(window, 1, 0), kA);
  // `panoramatest`: no cut in the middle column, the most at the edges (26 rows at 640 wide).
  EXPECT_EQ(PanoramaCut(320, 640), 0);
  EXPECT_EQ(PanoramaCut(0, 640), 26);
  EXPECT_EQ(PanoramaCut(639, 640), 26);
  // 40 x 4: column 0 loses one row at the top and bottom, rows 1..2 stretched over 0..3.
  Surface picture;
  picture.Create(40, 4, 24);
  // The blue byte holds the row number, so the columns read below list which source rows they were
  // filled from.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 40; ++x) SetPixel(picture, x, y, {static_cast<uint8_t>(y), 0, 0});
  // Works in place. The middle column has no cut and must come through unchanged.
  PanoramaDistort(picture);
  std::vector<uint8_t> edge, middle;
  for (int32_t y = 0; y < 4; ++y) {
    edge.push_back(PixelAt(picture, 0, y)[0]);
    middle.push_back(PixelAt(picture, 20, y)[0]);
  }
  EXPECT_EQ(edge, (std::vector<uint8_t>{1, 1, 2, 2}));
  EXPECT_EQ(middle, (std::vector<uint8_t>{0, 1, 2, 3}));
}

// The surface is twice as wide as the cell it draws. Mask pixels that are not set here must read
// as 0, so the test relies on Create clearing the memory.
TEST(DrawPixels, MatrixDrawingOfAnAlphaCell) {
  // A 2 x 2 cell: colour on the left, mask on the right (0 opaque, 255 clear).
  Surface sp;
  sp.Create(4, 2, 24);
  sp.transMode = kTransAlpha;
  SetPixel(sp, 0, 0, {200, 0, 0});
  SetPixel(sp, 1, 0, {0, 200, 0});
  SetPixel(sp, 0, 1, {0, 0, 200});
  SetPixel(sp, 1, 1, {7, 7, 7});
  SetPixel(sp, 3, 1, {255, 255, 255});  // the bottom-right pixel is clear
  sp.alpha = 255;
  Surface dst = Solid(10, 10, kA);
  // Matrix values are in thousandths, so 1000 on the diagonal is the natural size. The last two
  // arguments limit the drawing to the 10 x 10 target.
  DrawMatrix(dst, sp, 5, 5, 1000, 0, 0, 1000, 10, 10);
  // Its own size, the centre of the cell (1, 1) at (5, 5).
  EXPECT_EQ(PixelAt(dst, 4, 4), (Bgr{200, 0, 0}));
  EXPECT_EQ(PixelAt(dst, 5, 4), (Bgr{0, 200, 0}));
  EXPECT_EQ(PixelAt(dst, 4, 5), (Bgr{0, 0, 200}));
  EXPECT_EQ(PixelAt(dst, 5, 5), kA) << "clear in the mask";
  EXPECT_EQ(PixelAt(dst, 6, 4), kA);
  // Twice the size across: (u from -2 .. 1) -> columns 3..6.
  Surface wide = Solid(10, 10, kA);
  DrawMatrix(wide, sp, 5, 5, 2000, 0, 0, 1000, 10, 10);
  EXPECT_EQ(PixelAt(wide, 3, 4), (Bgr{200, 0, 0}));
  EXPECT_EQ(PixelAt(wide, 4, 4), (Bgr{200, 0, 0}));
  EXPECT_EQ(PixelAt(wide, 6, 4), (Bgr{0, 200, 0}));
  // Half transparent: a' = M(255, 128).
  Surface half = Solid(10, 10, kA);
  // The alpha of the surface is combined with the mask: an opaque mask pixel and alpha 128 leave
  // weights of 128 and 127.
  sp.alpha = 128;
  DrawMatrix(half, sp, 5, 5, 1000, 0, 0, 1000, 10, 10);
  EXPECT_EQ(PixelAt(half, 4, 4)[0], mulTable[200][128] + mulTable[10][255 - 128]);
  // A determinant below 0.001 draws nothing.
  Surface none = Solid(10, 10, kA);
  // The scales are 0.01 each, so the determinant is 0.0001. The drawing needs the inverse of the
  // matrix, which blows up as the determinant nears zero.
  DrawMatrix(none, sp, 5, 5, 10, 0, 0, 10, 10, 10);
  EXPECT_EQ(PixelAt(none, 4, 4), kA);
}

// The length is width * value / maximum, as in 200 * 30 / 100 = 60. It is not limited to the bar's
// width and may be negative: 150 gives 300 and -5 gives -10. A maximum of 0 gives length 0 instead
// of a division by zero.
TEST(DrawPixels, BarsGrowFromTheirLeftEdge) {
  struct Case {
    const char* name;
    int32_t value;
    int32_t maximum;
    int32_t length;
  };
  for (const Case& c :
       {Case{"value 30 of 100 on 200", 30, 100, 60},
        Case{"above the maximum is longer than the bar", 150, 100, 300}, Case{"zero", 0, 100, 0},
        Case{"negative", -5, 100, -10}, Case{"maximum 0 draws nothing", 30, 0, 0}}) {
    BarEntry b;
    b.x = 10, b.y = 10, b.width = 200, b.height = 8, b.value = c.value, b.maximum = c.maximum;
    EXPECT_EQ(BarLength(b), c.length) << c.name;
  }
  // Entries left at their defaults draw nothing, so the whole table can be passed with two bars in
  // it.
  std::array<BarEntry, kBarCount> bars;
  // Length 10 * 3 / 10 = 3 covers columns 2 to 4, and height 2 covers rows 1 and 2. The colour is
  // written red first, hence 0xFF0000 reads back as {0, 0, 255}.
  bars[0] = BarEntry{2, 1, 10, 2, 3, 10, 0xFF0000};
  bars[5] = BarEntry{2, 6, 10, 2, 10, 10, 0x0000FF};  // outside the area below
  Surface compose = Solid(16, 10, kA);
  DrawBarsInto(compose, bars, Rect{0, 0, 15, 4});
  EXPECT_EQ(PixelAt(compose, 4, 1), (Bgr{0, 0, 255}));
  EXPECT_EQ(PixelAt(compose, 5, 1), kA) << "3 of 10 on a bar 10 wide";
  EXPECT_EQ(PixelAt(compose, 2, 2), (Bgr{0, 0, 255}));
  EXPECT_EQ(PixelAt(compose, 2, 3), kA) << "bottom edge exclusive";
  EXPECT_EQ(PixelAt(compose, 2, 6), kA) << "a bar outside the area is not drawn";
}

// The glyphs arrive at three times the size in both directions, and 3 x 3 source pixels become the
// coverage of one target pixel.
TEST(DrawPixels, NumberBoxFiltersTheTripledRendering) {
  // A tripled rendering 6 x 3 (box 2 x 1): left cell all white, right cell white only in the
  // middle pixel (weight 4 of 16).
  std::vector<uint8_t> big(6 * 3, 0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) big[y * 6 + x] = 255;
  // Row 1, column 4 is the centre of the right cell.
  big[1 * 6 + 4] = 255;
  Surface compose = Solid(4, 2, {100, 100, 100});
  FilterNumberBox(compose, big.data(), 6, 3, 1, 1, 2, 1, 0x102030);
  EXPECT_EQ(PixelAt(compose, 1, 1), (Bgr{0x30, 0x20, 0x10})) << "full coverage: the colour";
  // 255 * 4 / 16 is 63 after truncation, so the old colour keeps a weight of 192.
  const uint16_t a = 255 * 4 / 16;
  EXPECT_EQ(PixelAt(compose, 2, 1)[0], mulTable[100][255 - a] + mulTable[0x30][a]);
  EXPECT_EQ(PixelAt(compose, 0, 1), (Bgr{100, 100, 100}));
}

// The mask is the average amount by which the white rendering is brighter than the black one: 0
// where the picture hides the background and 255 where it shows through. This is the same sense of
// mask that the alpha cells use.
TEST(DrawPixels, MaskFromBlackAndWhiteAndItsTrim) {
  // 4 x 2: column 0 equal on both (opaque), columns 1..3 black on black, white on white.
  Surface bk = Solid(4, 2, kBlack), wt = Solid(4, 2, {255, 255, 255});
  SetPixel(bk, 0, 0, kA), SetPixel(wt, 0, 0, kA);
  SetPixel(bk, 0, 1, kA), SetPixel(wt, 0, 1, kA);
  SetPixel(bk, 2, 1, {30, 30, 30}), SetPixel(wt, 2, 1, {90, 60, 0});
  // The mask replaces the white rendering, so its colours are gone after this call.
  MaskFromBlackAndWhite(bk, wt, 4);
  EXPECT_EQ(PixelAt(wt, 0, 0), kBlack) << "equal pixels are opaque";
  EXPECT_EQ(PixelAt(wt, 1, 0), (Bgr{255, 255, 255})) << "black on black, white on white";
  EXPECT_EQ(PixelAt(wt, 2, 1), (Bgr{20, 20, 20})) << "(150 - 90) / 3";
  // Starting at -1 shows that the trim really writes both results, even when they are 0.
  int32_t pairs = -1, rows = -1;
  MaskTrim(wt, 4, pairs, rows);
  EXPECT_EQ(pairs, 0) << "column 0 holds the picture";
  EXPECT_EQ(rows, 0);
  Surface clear = Solid(4, 3, {255, 255, 255});
  // The visible pixel in column 1 lets one pair go, columns 0 and 3, and stops at the next. Rows 0
  // and 1 are clear, so two rows go.
  SetPixel(clear, 1, 2, kBlack);
  MaskTrim(clear, 4, pairs, rows);
  EXPECT_EQ(pairs, 1);
  EXPECT_EQ(rows, 2) << "rows from the top up to the first with a visible pixel";
}

TEST(OutputFiles, NamesStayInTheGameFolderAndNeverPassLinks) {
  TestGame game;
  PosixFiles files(game.dir());
  std::filesystem::create_directory(game.dir() + "/Out");
  // The link leads to a folder that exists, so the refusals below come from the link itself and
  // not from a missing target.
  std::filesystem::create_directory_symlink("/tmp", game.dir() + "/linked");
  EXPECT_EQ(OutputPath(files, "out\\a.bmp"), game.dir() + "/Out/a.bmp") << "case-blind folder";
  EXPECT_TRUE(MakeOutputFolder(files, "OUT")) << "an existing folder is used";
  // Refused are a parent folder, an absolute path, a drive letter, a link, a folder that does not
  // exist and an empty name. The result is nullopt in these cases, without an exception.
  for (const char* refused :
       {"..\\a.bmp", "/tmp/a.bmp", "c:\\a.bmp", "linked\\a.bmp", "missing\\a.bmp", ""}) {
    EXPECT_EQ(OutputPath(files, refused), std::nullopt) << refused;
  }
  EXPECT_FALSE(MakeOutputFolder(files, "linked"));
  // A folder is made directly in the game folder; a nested name is refused.
  EXPECT_FALSE(MakeOutputFolder(files, "a\\b"));
}

// Pixel of a surface in a finished game.
Bgr ScreenAt(TestGame& g, int32_t x, int32_t y) {
  return PixelAt(g.engine().graphics.screenSurface, x, y);
}

// The first script ends with drawbg and has no draw after it, so the background is looked for in
// the screen surface and not in the window.
TEST(DrawCommands, DirectDrawingIntoTheScreen) {
  TestGame game;
  game.Script("",
              "drawfill 257,2,3\ndraw\ndrawclear\ngettimer %9\n"
              "ofscpy\nbg #405060,1\ndrawclear\ndrawbg\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(ScreenAt(game, 7, 7), (Bgr{0x60, 0x50, 0x40})) << "drawbg";
  TestGame copy;
  // Colours are given red first, and 257 is cut to its low byte, 1. After drawclear the screen is
  // black, so the colour found at the end must have come back through ofscpy.
  copy.Script("", "drawfill 257,2,3\ndraw\ndrawclear\nofscpy\nend\n");
  ASSERT_EQ(copy.Run(), 0);
  EXPECT_EQ(ScreenAt(copy, 0, 0), (Bgr{3, 2, 1})) << "low bytes; the window's picture back";
  TestGame bgcopy;
  // The drawn picture becomes the background, and the name changes with it so that the layer no
  // longer names an earlier picture.
  bgcopy.Script("", "drawfill 9,9,9\ndraw\nbgcopy\nend\n");
  ASSERT_EQ(bgcopy.Run(), 0);
  EXPECT_EQ(PixelAt(bgcopy.engine().graphics.backgroundSurface, 3, 3), (Bgr{9, 9, 9}));
  EXPECT_EQ(bgcopy.engine().graphics.layers.backgroundName, "*bgcpy");
}

TEST(DrawCommands, SpritesDrawnByHandKeepCellAndAlphaAsTheySay) {
  TestGame game;
  // Cut into two cells, the green pixel at column 2 is the top left of the second one; the rest is
  // red. The colour at the target therefore tells which cell was drawn.
  Surface two = Solid(4, 2, {0, 0, 200});
  SetPixel(two, 2, 0, {0, 200, 0});
  const std::vector<uint8_t> bmp = EncodeBmp(two);
  game.Write("s.bmp", std::string(bmp.begin(), bmp.end()));
  // Two cells of 2 x 2, drawn as a plain copy.
  game.Script("",
              "lsp 3,\":c/2,0,0;s.bmp\",0,0\ndrawclear\ndrawsp 3,5,300,10,10\n"
              "drawsp2 3,0,100,40,40,100,100,0\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  const Surface& s = game.engine().graphics.layers.sprites[3].surface;
  EXPECT_EQ(ScreenAt(game, 10, 10), (Bgr{0, 200, 0})) << "cell clamped to the last";
  EXPECT_EQ(s.cell, 0) << "drawsp2 leaves the new cell";
  EXPECT_EQ(s.alpha, 255) << "drawsp keeps its alpha, drawsp2 puts the old one back";
  // The screen was cleared to black, so the picture's share is the whole value.
  EXPECT_EQ(ScreenAt(game, 40, 40)[2], mulTable[200][100]) << "drawn with alpha 100";
}

TEST(DrawCommands, BarsNumbersAndFiltersAppearAtTheNextRefresh) {
  TestGame game;
  // A cleared bar stays until its area is composed again; one set after the clear is drawn.
  game.Script("",
              "bar 0,30,10,10,200,8,100,#FF0000\nprint 1\nbarclear\n"
              "bar 2,10,0,200,20,2,10,#00FF00\nbarclear\n"
              "bar 1,10,0,100,20,2,10,#00FF00\nprint 1\nnega 3\nmonocro OFF\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(ScreenAt(game, 10, 10), (Bgr{0, 0, 255}));
  EXPECT_EQ(ScreenAt(game, 69, 17), (Bgr{0, 0, 255}));
  EXPECT_EQ(ScreenAt(game, 70, 10), kBlack) << "60 pixels long";
  EXPECT_EQ(ScreenAt(game, 5, 100), (Bgr{0, 255, 0}));
  EXPECT_EQ(ScreenAt(game, 5, 200), kBlack) << "cleared before its refresh";
  EXPECT_EQ(game.engine().graphics.layers.negaMode, 3);

  TestGame mono;
  // The grey 0x80 averages to 128, and a tint of full red keeps that in the red channel alone.
  mono.Script("", "bg #808080,1\nmonocro #FF0000\nprint 1\nend\n");
  ASSERT_EQ(mono.Run(), 0);
  EXPECT_EQ(ScreenAt(mono, 1, 1), (Bgr{0, 0, 128}));
  TestGame bad;
  // The word after monocro must be a colour or off. Anything else, here "on", ends the run with
  // code 1.
  bad.Script("", "monocro on\nend\n");
  EXPECT_EQ(bad.Run(), 1);
  EXPECT_EQ(bad.errorMessage(),
            "monocro命令の次は#rrggbbで色指定、もしくは、offでモノクロ指定を解除、です。");
}

// The picture lies on black, so the red left on the screen is its share at alpha 128. The second
// tal names an unknown position; the script must get past it without an error.
TEST(DrawCommands, TalMakesAStandingPictureTransparent) {
  TestGame game;
  const std::vector<uint8_t> bmp = EncodeBmp(Solid(20, 20, {0, 0, 200}));
  game.Write("c.bmp", std::string(bmp.begin(), bmp.end()));
  game.Script("", "ld c,\":c;c.bmp\",1\ntal c,128,1\ntal x,1\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(game.engine().graphics.layers.standingPictures[1].surface.alpha, 128);
  EXPECT_EQ(ScreenAt(game, 320, 470)[2], mulTable[200][128]);
}

// The clock is virtual, so the times are compared exactly. Durations are cut to whole steps: quake
// with 250 makes two steps of 100, and with 99 it makes none. A count of zero or less ends a shake
// at once, without waiting.
TEST(DrawCommands, ShakesAndTimersPaceByTheClock) {
  struct Case {
    const char* name;
    const char* commands;
    int32_t ms;
  };
  for (const Case& c : {Case{"quake 4,250: two steps of 100 ms", "quake 4,250", 200},
                        Case{"quake 4,99 only copies", "quake 4,99", 0},
                        Case{"quakex 2,320: 32 frames of 10 ms", "quakex 2,320", 320},
                        Case{"quakey 1,160", "quakey 1,160", 160},
                        Case{"quakex 0,500 makes no movement", "quakex 0,500", 0},
                        Case{"quakey -1,500", "quakey -1,500", 0},
                        Case{"flushout 270: 28 frames of 10 ms", "flushout 270", 280},
                        Case{"yugami", "yugami 54", 56}, Case{"waittimer", "waittimer 500", 500},
                        Case{"waittimer past its deadline", "wait 50\nwaittimer 20", 50}}) {
    // A new game for each case starts with its own clock and layers, so no time is carried over.
    // The timer is reset just before the measured command.
    TestGame game;
    game.Script("", std::string("resettimer\n") + c.commands + "\ngettimer %1\nend\n");
    ASSERT_EQ(game.Run(), 0) << c.name << ": " << game.errorMessage();
    EXPECT_EQ(game.Num(1), c.ms) << c.name;
  }
  TestGame flush;
  flush.Script("", "bg #102030,1\nflushout 27\nend\n");
  ASSERT_EQ(flush.Run(), 0);
  const Graphics& g = flush.engine().graphics;
  // The white ends up in these four surfaces, not just in the one being shown. A command that
  // copies from one of them afterwards therefore finds white too.
  for (const Surface* s :
       {&g.screenSurface, &g.composeSurface, &g.backgroundSurface, &g.windowSurface}) {
    EXPECT_EQ(PixelAt(*s, 300, 200), (Bgr{255, 255, 255}));
  }
  EXPECT_EQ(flush.engine().graphics.layers.backgroundName, "#102030") << "layers unchanged";

  TestGame timer;
  // The argument must be a variable to store into, so a plain number is an error and ends the run
  // with code 1.
  timer.Script("", "gettimer 5\nend\n");
  EXPECT_EQ(timer.Run(), 1);
  EXPECT_EQ(timer.errorMessage(), "gettimerの引数は数字変数です。");
}

// The string is built from a range, so zero bytes in the picture do not cut it short.
std::string Bmp(const Surface& s) {
  const std::vector<uint8_t> b = EncodeBmp(s);
  return std::string(b.begin(), b.end());
}

// A missing or undecodable file gives an empty surface and no error. The size checks in the
// callers are what notices it.
Surface ReadBack(TestGame& g, const std::string& name) {
  Surface s;
  auto bytes = ReadHostFile(g.dir() + "/" + name);
  if (bytes) DecodeBmp(bytes->data(), bytes->size(), s);
  return s;
}

// The brightest red byte in a box of the screen.
uint8_t Brightest(TestGame& g, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  // Takes the maximum over the box, so 0 means that nothing with red was drawn there at all.
  uint8_t most = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) most = std::max(most, ScreenAt(g, x, y)[2]);
  return most;
}

// Glyph shapes depend on the fonts installed, so the checks ask whether a cell is empty or clearly
// bright, not for exact pixels.
TEST(DrawCommands, NumbersTextAndFontSheetDrawWithTheInstalledFonts) {
  TestGame game;
  game.Script("",
              "prnum 0,5,100,100,16,16,#FFFFFF\nprnum 1,1234,100,200,16,16,#FF0000\n"
              "nega 0\nprint 1\nfont2bmp \"ＭＳ ゴシック\",16,32\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  // "%3d" of 5: only the third cell holds a digit; 1234 shows "123" in its three cells.
  EXPECT_EQ(Brightest(game, 100, 100, 32, 16), 0);
  EXPECT_GT(Brightest(game, 132, 100, 16, 16), 128);
  for (int32_t cell = 0; cell < 3; ++cell) {
    EXPECT_GT(Brightest(game, 100 + 16 * cell, 200, 16, 16), 128) << cell;
  }
  EXPECT_EQ(Brightest(game, 148, 200, 16, 16), 0) << "the fourth digit is cut";
  uint8_t blue = 0;
  // Row 208 is the middle of the 16-pixel line, where the digits have strokes. White or blue
  // digits would leave blue here.
  for (int32_t x = 100; x < 148; ++x) blue = std::max(blue, ScreenAt(game, x, 208)[0]);
  EXPECT_EQ(blue, 0) << "red numbers";

  const Surface sheet = ReadBack(game, "testfont.bmp");
  // The sheet is one row of 57 cells, each 16 x 32. The first cell is the space and must stay
  // black; the second must hold a glyph.
  EXPECT_EQ(sheet.width, 57 * 16);
  EXPECT_EQ(sheet.height, 32);
  uint8_t space = 0, zero = 0;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      space = std::max(space, PixelAt(sheet, x, y)[0]);
      zero = std::max(zero, PixelAt(sheet, 16 + x, y)[0]);
    }
  EXPECT_EQ(space, 0);
  EXPECT_GT(zero, 200);

  // drawtext: the shown window (colour #999999) over the white screen, with its text.
  TestGame text;
  text.Script("", "あいう\ndrawfill 255,255,255\ndrawtext\nend\n");
  ASSERT_EQ(text.Run(), 0) << text.errorMessage();
  EXPECT_EQ(ScreenAt(text, 300, 400), (Bgr{0x99, 0x99, 0x99}));
  // The window turns the white below it into 0x99, which is 153, so a value of 255 inside this box
  // can come only from the text.
  EXPECT_EQ(Brightest(text, 21, 16, 78, 28), 255);
}

TEST(PictureTools, CutJoinAndMakeAlphaPictures) {
  TestGame game;
  Surface a = Solid(200, 100, kA);
  // The marker at column 150 falls in the right half, at 150 - 100 = 50, which shows that the
  // second piece was cut from the right place.
  SetPixel(a, 150, 0, {1, 2, 3});
  game.Write("a.bmp", Bmp(a));
  game.Write("p.bmp", Bmp(Solid(50, 100, {5, 5, 5})));
  // x_b: black background with an opaque middle; x_w: white background with the same middle.
  Surface xb = Solid(6, 3, kBlack), xw = Solid(6, 3, {255, 255, 255});
  for (Surface* s : {&xb, &xw}) SetPixel(*s, 2, 2, kA), SetPixel(*s, 3, 2, kA);
  game.Write("x_b.bmp", Bmp(xb));
  game.Write("x_w.bmp", Bmp(xw));
  game.Write("b/y", Bmp(xb));
  game.Write("w/y", Bmp(xw));
  // The two chainbmp calls build one picture: 200 columns and then 50 more. The last call names a
  // file that is not there; the script must still end normally and leave the 250 columns as they
  // were.
  game.Script("",
              "bmpcut \"a.bmp\",2,1\nchainbmp \"a.bmp\"\nchainbmp \"p.bmp\"\n"
              "bw2a \"x\"\nbw2a3 \"y\"\nbw2a2 \"x\"\nchainbmp \"none.bmp\"\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  // In the names the column number comes before the row number, so the right piece of a 2 x 1 cut
  // is 10.
  const Surface left = ReadBack(game, "_a.bmp00.bmp"), right = ReadBack(game, "_a.bmp10.bmp");
  EXPECT_EQ(left.width, 100);
  EXPECT_EQ(right.height, 100);
  EXPECT_EQ(PixelAt(right, 50, 0), (Bgr{1, 2, 3}));
  const Surface chain = ReadBack(game, "out.bmp");
  EXPECT_EQ(chain.width, 250);
  EXPECT_EQ(PixelAt(chain, 220, 50), (Bgr{5, 5, 5}));
  // bw2a3 keeps the whole 6 x 3; the trimmed one of bw2a2 (black only) loses the mask trim.
  const Surface y = ReadBack(game, "out/y");
  EXPECT_EQ(y.width, 12);
  EXPECT_EQ(PixelAt(y, 2, 2), kA);
  EXPECT_EQ(PixelAt(y, 6 + 2, 2), kBlack) << "mask 0 where both renderings agree";
  EXPECT_EQ(PixelAt(y, 6 + 0, 0), (Bgr{255, 255, 255}));
}

// The picture occupies columns 2 and 3 of the last row, so the trim takes columns 0, 1, 4 and 5
// and rows 0 and 1. What was at (2, 2) moves to (0, 0).
TEST(PictureTools, Bw2aTrimsClearColumnsAndTopRows) {
  TestGame game;
  Surface xb = Solid(6, 3, kBlack), xw = Solid(6, 3, {255, 255, 255});
  for (Surface* s : {&xb, &xw}) SetPixel(*s, 2, 2, kA), SetPixel(*s, 3, 2, kA);
  game.Write("x_b.bmp", Bmp(xb));
  game.Write("x_w.bmp", Bmp(xw));
  game.Script("", "bw2a \"x\"\nend\n");
  ASSERT_EQ(game.Run(), 0) << game.errorMessage();
  const Surface out = ReadBack(game, "out/x.bmp");
  // Two clear column pairs and two clear rows go: 2 x 1 of picture and 2 x 1 of mask.
  EXPECT_EQ(out.width, 4);
  EXPECT_EQ(out.height, 1);
  EXPECT_EQ(PixelAt(out, 0, 0), kA);
  EXPECT_EQ(PixelAt(out, 2, 0), kBlack);
}

}  // namespace
}  // namespace mavelt::test
