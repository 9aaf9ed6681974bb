// Loading pictures through their tags: decoders, cells, masks, filters and the failures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/error_box.h"
#include "graphics/image_loader.h"
#include "image_test_pictures.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Loads pictures through LoadImage in the engine of a game whose script has already ended, then
// checks size, pixels and transparency fields. A FatalError is turned into the text of its error
// box, so one string comparison covers both success and failure. Settings and the missing-picture
// tolerance live in the engine, so they carry over from one load to the next within a test. The
// settings tests at the end run a new game for each script, because the default transparency comes
// from the definition block.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A finished game whose engine the tests load pictures with.
class ImageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Script("", "end\n");
    game.Run();
  }
  Engine& engine() { return game.engine(); }
  ImageLoaderState& loader() { return engine().graphics.imageLoader; }
  // Forgets the folder listings after each write, because the game has already run by then and a
  // listing taken earlier would not know the new file.
  void Write(const std::string& name, const std::string& bytes) {
    game.Write(name, bytes);
    engine().platform.files->ForgetListings();
  }
  // Loads a tag (UTF-8); returns "" or the error box as "title / message".
  std::string Load(Surface& s, const std::string& tag) {
    // Catches FatalError alone; another exception fails the test. The title and message are read
    // from the game, which keeps the box that was raised.
    try {
      LoadImage(engine(), s, Sjis(tag));
    } catch (const FatalError&) {
      return game.errorTitle() + " / " + game.errorMessage();
    }
    return "";
  }

  TestGame game;
};

// The pixel at (x, y), top-left origin, as 0xRRGGBB.
uint32_t Pixel(const Surface& s, int x, int y) {
  const uint8_t* p = s.At(x, y);
  // Surface bytes lie in blue, green, red order, so byte 2 goes to the top of the result.
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    // Both channels become int before the subtraction; in unsigned arithmetic 3 - 5 would wrap to
    // a huge value instead of -2.
    int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

TEST_F(ImageLoad, PngIsUprightAtItsOwnSize) {
  Write("背景.png", MakePng(
                        3, 2,
                        [](int x, int y) {
                          return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
                        },
                        false));
  Surface s;
  // The file was written as .png and is asked for as .PNG, so the lookup must ignore case. The tag
  // is still kept as written, as the last check shows.
  ASSERT_EQ(Load(s, "背景.PNG"), "");
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.bitsPerPixel, 24);
  // The rows differ, so a picture loaded upside down would give blue here instead of red.
  EXPECT_EQ(Pixel(s, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(s, 2, 0), 0x00FF00u);
  EXPECT_EQ(Pixel(s, 0, 1), 0x0000FFu);
  EXPECT_EQ(Pixel(s, 2, 1), 0xFFFFFFu);
  // Neither the tag nor the script names a transparency, which leaves leftup.
  EXPECT_EQ(s.transMode, kTransLeftUp);
  EXPECT_EQ(s.tag, Sjis("背景.PNG"));
}

TEST_F(ImageLoad, JpegColourSpacesDecodeToBgr) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    Rgba stored;
    uint32_t shown;
    // On by default, so just the case without the marker has to say so.
    bool adobe = true;
  };
  const Case cases[] = {
      {"rgb.jpg", JCS_RGB, {200, 40, 90, 0}, 0xC8285A},
      {"grey.jpeg", JCS_GRAYSCALE, {128, 0, 0, 0}, 0x808080},
      // Adobe CMYK holds inverted inks: full red is C=255 M=0 Y=0 K=255 as stored.
      {"cmyk.JPG", JCS_CMYK, {255, 0, 0, 255}, 0xFF0000},
      // Without Adobe's marker the inks are as they are: no cyan, full magenta and yellow.
      {"plain-cmyk.jpg", JCS_CMYK, {0, 255, 255, 0}, 0xFF0000, false},
  };
  for (const Case& c : cases) {
    // 17 x 9 is one more than a multiple of 8 each way, so the pixel read at (16, 8) lies in a
    // JPEG block that is mostly padding. Mistakes in the last column or row show up there.
    Write(c.name, MakeJpeg(
                      17, 9, c.space, [&c](int, int) { return c.stored; }, c.adobe));
    Surface s;
    ASSERT_EQ(Load(s, c.name), "") << c.name;
    EXPECT_EQ(s.width, 17) << c.name;
    EXPECT_EQ(s.height, 9) << c.name;
    EXPECT_TRUE(Near(Pixel(s, 16, 8), c.shown, 4)) << c.name << " " << std::hex << Pixel(s, 16, 8);
  }
}

TEST_F(ImageLoad, PngAlphaBecomesTheMaskHalfOfAlphaPictures) {
  // Two cells of 2x1: opaque red | transparent green, then half-transparent blue | opaque white.
  const Rgba row[] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 128}, {255, 255, 255, 255}};
  Write("a.png", MakePng(
                     4, 1, [&row](int x, int) { return row[x]; }, true));

  Surface cells;
  ASSERT_EQ(Load(cells, ":a/2,0,3;a.png"), "");
  // The file is 4 wide, and its alpha channel adds a mask half beside each colour half: 8 = 2
  // cells * 2 halves * 2 pixels. CellWidth counts the colour half alone.
  ASSERT_EQ(cells.width, 8);
  EXPECT_EQ(cells.CellWidth(), 2);
  // Each cell is two colour pixels, then their two mask pixels. The mask is 255 - alpha: opaque
  // 255 gives 00, transparent 0 gives FF, and 128 gives 127 = 7F. The colour under a transparent
  // pixel is kept, hence the plain green at x = 1.
  const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x000000, 0xFFFFFF,
                               0x0000FF, 0xFFFFFF, 0x7F7F7F, 0x000000};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(cells, x, 0), expected[x]) << x;

  // Without alpha asked for, transparency is composed onto black.
  Surface flat;
  ASSERT_EQ(Load(flat, ":c;a.png"), "");
  ASSERT_EQ(flat.width, 4);
  EXPECT_EQ(Pixel(flat, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(flat, 1, 0), 0x000000u);
  EXPECT_EQ(Pixel(flat, 2, 0), 0x000080u);  // M(255, 128), as the engine blends
}

TEST_F(ImageLoad, SameTagOnlyResetsTheCell) {
  Write("face.png", MakeSolidPng(4, 2, kRed));
  Surface s;
  ASSERT_EQ(Load(s, ":a;face.png"), "");
  // Marks the surface so that the second load shows what it touches: cell must go back to 0 while
  // alpha keeps 77.
  s.cell = 1;
  s.alpha = 77;
  std::filesystem::remove(std::filesystem::path(game.dir()) / "face.png");
  engine().platform.files->ForgetListings();
  ASSERT_EQ(Load(s, ":a;face.png"), "");  // not read again: the file is gone
  EXPECT_EQ(s.cell, 0);
  EXPECT_EQ(s.alpha, 77);
  EXPECT_EQ(s.transMode, kTransAlpha);
  EXPECT_EQ(s.width, 4);
  // Another tag reads afresh and finds nothing.
  EXPECT_EQ(Load(s, ":c;face.png"), "ロードエラー / ファイルface.pngを開けません。");
}

TEST_F(ImageLoad, CellPartReachesTheSurface) {
  Write("strip.png", MakeSolidPng(6, 1, kRed));
  Surface s;
  ASSERT_EQ(Load(s, ":c/3,<100,200,300>,0;strip.png"), "");
  EXPECT_EQ(s.cellCount, 3);
  EXPECT_EQ(s.CellWidth(), 2);
  // An interval of -1 goes with a list of durations, one per cell.
  EXPECT_EQ(s.animInterval, -1);
  EXPECT_EQ(s.cellDurations, (std::vector<int32_t>{100, 200, 300}));
  EXPECT_EQ(s.animMode, 0);
  Surface still;
  ASSERT_EQ(Load(still, ":c/3,100,3;strip.png"), "");
  // Mode 3 replaces the 100 in the tag with this interval.
  EXPECT_EQ(still.animInterval, 0xFFFFFF);
}

TEST_F(ImageLoad, MaskFileMakesAnAlphaPictureWithoutTag) {
  Write("x.png", MakeSolidPng(2, 2, kRed));
  Write("mask.png", MakeSolidPng(3, 3, {100, 100, 100, 255}));
  Write("dot.png", MakeSolidPng(1, 1, kWhite));
  Surface s;
  // The mask is 3 x 3 and the picture 2 x 2. The result keeps the picture's height and doubles its
  // width, so the mask is cut to 2 x 2. Its grey 100 = 0x64 goes in unchanged, unlike PNG alpha,
  // which is inverted.
  ASSERT_EQ(Load(s, ":mmask.png;x.png"), "");
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.transMode, kTransAlpha);
  // An ordinary load keeps its tag; one with a mask file leaves it empty.
  EXPECT_TRUE(s.tag.empty());
  EXPECT_EQ(Pixel(s, 1, 1), 0xFF0000u);
  EXPECT_EQ(Pixel(s, 2, 0), 0x646464u);
  EXPECT_EQ(Pixel(s, 3, 1), 0x646464u);

  // A mask smaller than the picture covers what it has; the rest of the mask is black.
  Surface small;
  ASSERT_EQ(Load(small, ":mdot.png;x.png"), "");
  EXPECT_EQ(Pixel(small, 2, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(small, 3, 1), 0x000000u);

  // The tag parser accepts a mask together with a cell part; it is the load that refuses the pair.
  EXPECT_EQ(Load(s, ":mmask.png/2,0,0;x.png"),
            "エラー / 画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。");
}

TEST_F(ImageLoad, FiltersChangeOnlyTheFirstVisibleCell) {
  Write("x.png", MakeSolidPng(2, 1, {200, 100, 50, 255}));
  struct Case {
    const char* tag;
    uint32_t first;
  };
  // Division drops the fraction: 200 * 128 / 255 = 100 = 0x64, 100 gives 50 = 0x32 and 50 gives 25
  // = 0x19. For b510 the channels double to 255 (capped), 200 and 100; the multipliers then make
  // them 255, 200 * 128 / 255 = 100 and 0.
  const Case cases[] = {
      {"<b128>x.png", 0x643219},               // c * 128 / 255
      {"<rgb255,0,0>x.png", 0xC80000},         // only red kept
      {"<b510 rgb255,128,0>x.png", 0xFF6400},  // brightness saturates, then the multipliers
      {"<b-5>x.png", 0x000000},                // no negative channels
  };
  for (const Case& c : cases) {
    Surface s;
    ASSERT_EQ(Load(s, c.tag), "") << c.tag;
    EXPECT_EQ(Pixel(s, 0, 0), c.first) << c.tag;
    EXPECT_EQ(Pixel(s, 1, 0), c.first) << c.tag;
  }
  // An alpha picture of two cells: the colour half of cell 0 only.
  Write("cells.png", MakeSolidPng(4, 1, {200, 100, 50, 255}));
  Surface s;
  // This picture is not widened, so its 4 columns already count as 2 cells of 2 halves, one pixel
  // each. Column 0 is the colour of cell 0, column 1 its mask and column 2 the colour of cell 1.
  ASSERT_EQ(Load(s, "<b0>:a/2,0,3;cells.png"), "");
  EXPECT_EQ(Pixel(s, 0, 0), 0x000000u);
  EXPECT_EQ(Pixel(s, 1, 0), 0xC86432u);
  EXPECT_EQ(Pixel(s, 2, 0), 0xC86432u);
}

// How a load ends under the settings, for pictures that cannot be had.
TEST_F(ImageLoad, FailuresAndWhatSilencesThem) {
  Write("ev.jpg", MakeJpeg(5, 3, JCS_RGB, [](int, int) { return kGreen; }));
  Write("broken.jpg", "\xFF\xD8\xFF\xE0 not a picture");
  // The PNG signature and header chunk take 33 bytes, so 40 bytes keep the size but no pixel data.
  Write("short.png", MakeSolidPng(8, 8, kRed).substr(0, 40));
  Write("pic.gif", "GIF89a");
  struct Case {
    const char* tag;
    int noloaderror;
    int jpegmode;
    int tolerance;
    const char* result;  // the error box, or "" and then the picture's width
    int width;
  };
  // A tolerated missing file gives a picture 2 wide, even with noloaderror set. A damaged JPEG
  // reports the same error whatever the three settings are. With jpegmode a missing .bmp is looked
  // for as .jpg, and the error then names the .jpg.
  const Case cases[] = {
      {"none.png", 0, 0, 0, "ロードエラー / ファイルnone.pngを開けません。", 0},
      {"none.png", 1, 0, 0, "エラー / ロード失敗!", 0},
      {"none.png", 0, 0, 1, "", 2},
      {"none.bmp", 1, 0, 1, "", 2},
      {"pic.gif", 0, 0, 0, "ロードエラー / ファイルpic.gifを開けません。", 0},
      {"pic.gif", 1, 0, 0, "エラー / ロード失敗!", 0},
      {"broken.jpg", 0, 0, 0, "エラー / JPEGがロード出来ません。OLEが使えません", 0},
      {"broken.jpg", 1, 1, 1, "エラー / JPEGがロード出来ません。OLEが使えません", 0},
      {"short.png", 0, 0, 0, "エラー / ロード失敗!", 0},
      {"ev.bmp", 0, 1, 0, "", 5},
      {"none.bmp", 0, 1, 0, "ロードエラー(JPEGMODE) / none.jpg", 0},
  };
  for (const Case& c : cases) {
    // Sets the three values for each case, since the engine is shared and a value left from the
    // case before would change the result.
    engine().settings.noloaderror = c.noloaderror;
    engine().settings.jpegmode = c.jpegmode;
    loader().missingPictureTolerance = c.tolerance;
    Surface s;
    EXPECT_EQ(Load(s, c.tag), c.result) << c.tag;
    if (*c.result == '\0') {
      EXPECT_EQ(s.width, c.width) << c.tag;
      if (c.width == 2) {
        EXPECT_EQ(Pixel(s, 1, 1), 0u) << c.tag;
      }
    }
  }
}

TEST_F(ImageLoad, ToleranceLastsForItsScope) {
  {
    // Tolerance ends when this object is destroyed, so the block's closing brace matters: the same
    // missing file is an error again below.
    ToleratingMissingPictures tolerate(engine());
    Surface s;
    EXPECT_EQ(Load(s, ":l/3,160,2;cursor1.bmp"), "");
    EXPECT_EQ(s.width, 2);
  }
  Surface s;
  EXPECT_EQ(Load(s, "cursor1.bmp"), "ロードエラー / ファイルcursor1.bmpを開けません。");
}

TEST_F(ImageLoad, LayerAndStringSpritesReadNoFile) {
  Surface layer;
  ASSERT_EQ(Load(layer, "*3"), "");
  EXPECT_EQ(layer.width, 1);
  EXPECT_EQ(layer.height, 1);
  EXPECT_EQ(layer.transMode, kTransLeftUp);
  EXPECT_EQ(layer.tag, "*3");

  engine().vars.strings[5] = Sjis("名前");
  Surface text;
  ASSERT_EQ(Load(text, ":s/24,24,2;#ffffff#ffff00$5"), "");
  // Two colours in the tag make two cells.
  EXPECT_EQ(text.cellCount, 2);
  EXPECT_EQ(text.premultiplied, 1);
  EXPECT_EQ(text.transMode, kTransAlpha);
  EXPECT_EQ(text.animInterval, 0xFFFFFF);
  EXPECT_EQ(text.animMode, 3);
  EXPECT_FALSE(text.empty());

  // Variable number 4096 is refused with a tag error.
  EXPECT_EQ(Load(text, ":s#ffffff$4096"), "タグエラー / タグの指定がおかしいです。");
}

TEST_F(ImageLoad, FileLogRecordsLoadedNames) {
  Write("x.png", MakeSolidPng(1, 1, kRed));
  Surface s;
  ASSERT_EQ(Load(s, "x.png"), "");
  engine().settings.filelog = 1;
  // The surface already holds the tag x.png, so a different tag is needed to have the file read
  // again. The log gets the bare name without the option, and the layer sprite after it adds
  // nothing.
  ASSERT_EQ(Load(s, ":c;x.png"), "");
  ASSERT_EQ(Load(s, "*1"), "");
  EXPECT_EQ(engine().interp.fileLog, std::vector<std::string>{"x.png"});
}

TEST(ImageLoadSettings, TransmodeSetsTheDefaultTransparency) {
  // An unknown word leaves the mode as it was: alpha, set on the line before, survives "sideways".
  const std::pair<const char*, int32_t> cases[] = {
      {"transmode alpha\n", kTransAlpha},
      {"transmode copy\n", kTransCopy},
      {"transmode alpha\ntransmode sideways\n", kTransAlpha},
      {"", kTransLeftUp},
  };
  for (const auto& [define, mode] : cases) {
    TestGame game;
    game.Write("x.png", MakeSolidPng(2, 1, kRed));
    game.Script(define, "end\n");
    game.Run();
    ASSERT_EQ(game.outcome().exit, RunOutcome::Exit::End) << game.errorMessage();
    Surface s;
    LoadImage(game.engine(), s, "x.png");
    EXPECT_EQ(s.transMode, mode) << define;
  }
}

TEST(ImageLoadSettings, JpegFallbackName) {
  // Letters change one by one after the last dot: b to j, m to p and p to g. Others stay, so bxp
  // becomes jxg, and capitals are left alone. The dot in the folder name a.b is not the last one,
  // so that b stays.
  const std::pair<const char*, const char*> cases[] = {
      {"ev.bmp", "ev.jpg"}, {":c;a.b\\ev.bmp", ":c;a.b\\ev.jpg"},
      {"ev.BMP", "ev.BMP"}, {"ev.bxp", "ev.jxg"},
      {"ev.xmp", "ev.xpg"}, {"ev.b", "ev.j"},
      {"ev.", "ev."},       {"ev", "ev"},
  };
  for (const auto& [tag, changed] : cases) EXPECT_EQ(JpegFallbackTag(tag), changed) << tag;
}

}  // namespace
}  // namespace mavelt::test
