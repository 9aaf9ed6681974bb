// Pictures from the TKA archives and BMP files: each archive route, the BMP-only options, and
// pictures handed over by decoder plug-ins.

#include <gtest/gtest.h>

#include <cstring>

#include "authoring/tka_writer.h"
#include "core/error_box.h"
#include "graphics/bmp.h"
#include "graphics/image_loader.h"
#include "graphics/spb_surface.h"
#include "image_test_pictures.h"
#include "storage/lzss.h"
#include "storage/spb.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// A w x h 24-bit picture of one colour (0xRRGGBB).
Surface Solid(int w, int h, uint32_t rgb) {
  Surface s;
  s.Create(w, h, 24);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = s.At(x, y);
      p[0] = rgb & 0xFF;
      p[1] = rgb >> 8 & 0xFF;
      p[2] = rgb >> 16 & 0xFF;
    }
  }
  return s;
}

// A 4 x 2 8-bit picture whose pixel (x, y) is index x + 4y, palette entry i grey 10 * i.
Surface Paletted() {
  Surface s;
  s.Create(4, 2, 8);
  for (int i = 0; i < kPaletteSize; ++i) {
    std::memset(s.palette.data() + 4 * i, 10 * i & 0xFF, 3);
  }
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) *s.At(x, y) = static_cast<uint8_t>(x + 4 * y);
  }
  return s;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}
std::string Text(const std::vector<uint8_t>& v) {
  return {v.begin(), v.end()};
}

uint32_t Pixel(const Surface& s, int x, int y) {
  const uint8_t* p = s.At(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Channel by channel within tolerance (JPEG is lossy).
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class ArchivePictures : public ::testing::Test {
 protected:
  // An archive of every kind of picture entry, with the given leading bytes and archive word.
  void Start(size_t leading, const char* word) {
    const std::vector<uint8_t> bmp = EncodeBmp(Solid(3, 2, 0x102030));
    const std::vector<uint8_t> jpeg = Bytes(MakeJpeg(5, 4, JCS_RGB, [](int, int) {
      return Rgba{0, 0, 255, 0};
    }));
    const std::vector<uint8_t> png = Bytes(MakeSolidPng(7, 1, {255, 0, 0, 255}));
    std::vector<TkaFileEntry> entries = {
        {"lz.bmp", kArchiveLzss, EncodeLzss(bmp.data(), bmp.size()),
         static_cast<uint32_t>(bmp.size())},
        {"sp.bmp", kArchiveSpb, EncodeSpb(Solid(6, 1, 0x00FF00)), 0},
        {"raw.bmp", kArchiveStored, bmp, static_cast<uint32_t>(bmp.size())},
        {"p.jpg", kArchiveStored, jpeg, static_cast<uint32_t>(jpeg.size())},
        {"dir\\q.jpeg", kArchiveStored, jpeg, static_cast<uint32_t>(jpeg.size())},
        {"bad.jpg", kArchiveStored, Bytes("not a picture"), 13},
        {"i.png", kArchiveStored, png, static_cast<uint32_t>(png.size())},
        {"pic.gif", kArchiveStored, Bytes("GIF89a"), 6},
    };
    game.Write("arc.tka", Text(BuildTkaArchive(entries, leading)));
    game.Script(std::string(word) + "\n", "end\n");
    game.Run();
    ASSERT_EQ(game.outcome().exit, RunOutcome::Exit::End) << game.errorMessage();
  }
  std::string Load(Surface& s, const std::string& tag) {
    try {
      LoadImage(game.engine(), s, Sjis(tag));
    } catch (const FatalError&) {
      return game.errorTitle() + " / " + game.errorMessage();
    }
    return "";
  }

  TestGame game;
};

struct RouteCase {
  const char* tag;
  const char* result;  // error box, or "" and then the picture's size and a pixel
  int width, height;
  uint32_t topLeft;
};

const RouteCase kRoutes[] = {
    {"LZ.BMP", "", 3, 2, 0x102030},
    {"sp.bmp", "", 6, 1, 0x00FF00},
    {"p.jpg", "", 5, 4, 0x0000FF},
    {"dir/q.jpeg", "", 5, 4, 0x0000FF},
    {":a;i.png", "", 7, 1, 0xFF0000},
    {"raw.bmp", "エラー / BMPが圧縮されていません", 0, 0, 0},
    {"none.bmp", "エラー / TKAアーカイブからファイルnone.bmpがみつかりません", 0, 0, 0},
    {"none.jpg", "エラー / TKAアーカイブからファイルnone.jpgがみつかりません", 0, 0, 0},
    {"pic.gif", "ロードエラー / ファイルpic.gifを開けません。", 0, 0, 0},
    {"none.png", "ロードエラー / ファイルnone.pngを開けません。", 0, 0, 0},
};

TEST_F(ArchivePictures, EachRouteWithAndWithoutLeadingBytes) {
  const std::pair<size_t, const char*> archives[] = {{0, "tka"}, {1, "tk2"}, {2, "tk3"}};
  for (const auto& [leading, word] : archives) {
    Start(leading, word);
    for (const RouteCase& c : kRoutes) {
      Surface s;
      ASSERT_EQ(Load(s, c.tag), c.result) << word << " " << c.tag;
      if (*c.result != '\0') continue;
      EXPECT_EQ(s.width, c.width) << word << " " << c.tag;
      EXPECT_EQ(s.height, c.height) << word << " " << c.tag;
      EXPECT_TRUE(Near(Pixel(s, 0, 0), c.topLeft, 4)) << word << " " << c.tag;
    }
  }
}

TEST_F(ArchivePictures, MissingArchivePicturesUnderTheSettings) {
  Start(0, "tka");
  game.engine().settings.noloaderror = 1;
  Surface s;
  EXPECT_EQ(Load(s, "none.bmp"), "エラー / ロード失敗!");
  ToleratingMissingPictures tolerate(game.engine());
  EXPECT_EQ(Load(s, "none.jpg"), "");
  EXPECT_EQ(s.width, 2);
}

TEST(ArchiveCursors, GameResetFindsTheDefaultCursorsThroughTheIndex) {
  // The index is built before the text window loads its default cursors, so an entry stored in
  // upper case is found (a scan, as in the definition block, compares stored names as stored).
  const std::vector<uint8_t> bmp = EncodeBmp(Solid(6, 2, 0x102030));
  TestGame game;
  game.Write("arc.tka",
             Text(BuildTkaArchive({{"CURSOR0.BMP", kArchiveLzss, EncodeLzss(bmp.data(), bmp.size()),
                                    static_cast<uint32_t>(bmp.size())}},
                                  0)));
  game.Script("tka\n", "end\n");
  game.Run();
  ASSERT_EQ(game.outcome().exit, RunOutcome::Exit::End) << game.errorMessage();
  EXPECT_EQ(game.engine().textWindow.waitCursor[0].surface.width, 6);
}

TEST_F(ArchivePictures, DamagedArchiveJpegEndsTheMemoryRoute) {
  Start(0, "tka");
  Surface s;
  EXPECT_EQ(Load(s, "bad.jpg"), "エラー / JPEGがロード出来ません。OLEが使えません");
  EXPECT_FALSE(game.engine().graphics.imageLoader.inMemoryJpeg);
  EXPECT_EQ(Load(s, "p.jpg"), "");  // the file route still loads good pictures
  EXPECT_EQ(s.width, 5);
}

class BmpPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("pal.bmp", Text(EncodeBmp(Paletted())));
    game.Write("key.bmp", Text(EncodeBmp(Solid(2, 2, 0xFF00FF))));
    game.Script("", "end\n");
    game.Run();
  }
  std::string Load(Surface& s, const std::string& tag) {
    try {
      LoadImage(game.engine(), s, Sjis(tag));
    } catch (const FatalError&) {
      return game.errorTitle() + " / " + game.errorMessage();
    }
    return "";
  }
  TestGame game;
};

TEST_F(BmpPictures, KeyOptionsAndPalettedPictures) {
  Surface keyed;
  ASSERT_EQ(Load(keyed, ":#ff00ff;key.bmp"), "");
  EXPECT_EQ(keyed.transMode, kTransColorKey);
  EXPECT_EQ(keyed.keyRed, 255);
  EXPECT_EQ(keyed.keyGreen, 0);
  EXPECT_EQ(keyed.keyBlue, 255);

  Surface indexed;
  ASSERT_EQ(Load(indexed, ":!5;pal.bmp"), "");
  EXPECT_EQ(indexed.bitsPerPixel, 8);
  EXPECT_EQ(indexed.transMode, kTransColorKey);
  EXPECT_EQ(indexed.keyIndex, 5);

  // A paletted mask is read through its palette: index x + 4y is grey 10 * (x + 4y).
  Surface masked;
  ASSERT_EQ(Load(masked, ":mpal.bmp;key.bmp"), "");
  EXPECT_EQ(masked.width, 4);
  EXPECT_EQ(Pixel(masked, 2, 0), 0x000000u);
  EXPECT_EQ(Pixel(masked, 3, 1), 0x323232u);

  const char* kFilterError = "エラー / フルカラー画像以外ではフィルタはかけられません";
  EXPECT_EQ(Load(indexed, "<b128>pal.bmp"), kFilterError);
  EXPECT_EQ(Load(indexed, "<rgb255,0,0>pal.bmp"), kFilterError);
}

// A BITMAPINFOHEADER for a plug-in's picture.
std::vector<uint8_t> InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t colorsUsed) {
  std::vector<uint8_t> info(40, 0);
  auto put = [&info](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) info[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(w), 4);
  put(8, static_cast<uint32_t>(h), 4);
  put(12, 1, 2);
  put(14, bits, 2);
  put(32, colorsUsed, 4);
  return info;
}

TEST(PluginPictures, HeaderAndPixelsBecomeASurface) {
  // 24-bit, 2 x 1, bottom-up: blue then red.
  std::vector<uint8_t> info = InfoHeader(2, 1, 24, 0);
  const uint8_t pixels24[8] = {255, 0, 0, 0, 0, 255, 0, 0};
  Surface s;
  ASSERT_TRUE(SurfaceFromPluginDib(info.data(), pixels24, s));
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(Pixel(s, 0, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(s, 1, 0), 0xFF0000u);

  // 8-bit with two palette entries: the palette follows the header.
  info = InfoHeader(2, 1, 8, 2);
  const uint8_t palette[8] = {0, 0, 0, 0, 9, 8, 7, 0};
  info.insert(info.end(), palette, palette + 8);
  const uint8_t pixels8[4] = {1, 0, 0, 0};
  ASSERT_TRUE(SurfaceFromPluginDib(info.data(), pixels8, s));
  EXPECT_EQ(s.bitsPerPixel, 8);
  EXPECT_EQ(*s.At(0, 0), 1);

  const std::vector<uint8_t> bad[] = {InfoHeader(0, 1, 24, 0), InfoHeader(2, 1, 24, 0),
                                      InfoHeader(2, 1, 8, 300), InfoHeader(2, 1, 33, 0)};
  for (size_t i = 0; i < std::size(bad); ++i) {
    std::vector<uint8_t> header = bad[i];
    if (i == 1) header[0] = 12;  // an OS/2 core header is not a BITMAPINFOHEADER
    EXPECT_FALSE(SurfaceFromPluginDib(header.data(), pixels24, s)) << i;
  }
}

}  // namespace
}  // namespace mavelt::test
