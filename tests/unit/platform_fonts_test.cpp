// Face names of scripts and menus to installed families, and the rasteriser's cells.

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

TEST(FontFaces, WindowsJapaneseNamesMapToTheIpaFamilies) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},    {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"@ＭＳ ゴシック", "IPAGothic"},   {"@ＭＳ 明朝", "IPAMincho"},
      {"MS Gothic", "IPAGothic"},        {"ms mincho", "IPAMincho"},
      {"ＭＳ ｺﾞｼｯｸ", "IPAGothic"},       {"MS UI Gothic", "IPAPGothic"},
  };
  auto fonts = CreateSystemFonts();
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsFaceFamily(Sjis(c.face)), c.family) << c.face;
    EXPECT_EQ(fonts->FindFace(Sjis(c.face)), c.family) << c.face;
  }
}

TEST(FontFaces, OtherNamesFindAJapaneseFont) {
  auto fonts = CreateSystemFonts();
  EXPECT_EQ(WindowsFaceFamily("DejaVu Sans"), "");
  // DejaVu has no kana: a face that cannot show Japanese is passed over.
  for (const char* face : {"DejaVu Sans", "No Such Face", ""}) {
    const std::string family = fonts->FindFace(face);
    EXPECT_TRUE(family == "IPAGothic" || family == "IPAMincho") << face << " -> " << family;
  }
  const auto list = fonts->ListFixedPitchFaces();
  EXPECT_NE(std::find(list.begin(), list.end(), "IPAGothic"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "IPAPGothic"), list.end()) << "proportional";
}

// Inked pixels of one cell drawn 60 x 60 (font 30 wide, 60 high), per half of the cell.
struct Ink {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Ink DrawAndCount(Fonts& fonts, const std::string& face, const std::string& cell) {
  std::vector<uint8_t> pixels(60 * 60, 0);
  CoverageBitmap target{pixels.data(), 60, 60, 60};
  fonts.DrawCell({face, 30, 60, false}, static_cast<unsigned char>(cell[0]),
                 static_cast<unsigned char>(cell[1]), target, 0, 0);
  Ink ink;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (pixels[static_cast<size_t>(y) * 60 + x] < 128) continue;
      (x < 30 ? ink.left : ink.right)++;
      (y < 30 ? ink.top : ink.bottom)++;
    }
  }
  return ink;
}

TEST(FontCells, VerticalFacesUseVerticalFormsAndTurnSingleByteText) {
  auto fonts = CreateSystemFonts();
  const std::string gothic = Sjis("ＭＳ ゴシック"), vertical = "@" + gothic;
  // The ideographic full stop sits bottom left in a line, top right in a column.
  const Ink h = DrawAndCount(*fonts, gothic, Sjis("。"));
  EXPECT_GT(h.left, h.right);
  EXPECT_GT(h.bottom, h.top);
  const Ink v = DrawAndCount(*fonts, vertical, Sjis("。"));
  EXPECT_GT(v.right, v.left);
  EXPECT_GT(v.top, v.bottom);
  // The long-vowel mark is a horizontal bar in a line and a vertical one in a column: a bar
  // across the middle inks both halves of the rows equally in a line, and the other way round.
  const Ink barH = DrawAndCount(*fonts, gothic, Sjis("ー"));
  const Ink barV = DrawAndCount(*fonts, vertical, Sjis("ー"));
  EXPECT_NEAR(barH.left, barH.right, barH.left / 4);
  EXPECT_NEAR(barV.top, barV.bottom, barV.top / 4);
  // Two single-byte letters in a column are turned and stacked: "ll" inks a line each half
  // of the column's height.
  const Ink ll = DrawAndCount(*fonts, vertical, "ll");
  EXPECT_GT(ll.top, 0);
  EXPECT_GT(ll.bottom, 0);
  const Ink llH = DrawAndCount(*fonts, gothic, "ll");
  EXPECT_GT(llH.left, 0);
  EXPECT_GT(llH.right, 0);
}

TEST(FontCells, UnknownBytesAndLoneLeadBytesDrawNothingAndNeverFail) {
  auto fonts = CreateSystemFonts();
  const Ink ink = DrawAndCount(*fonts, Sjis("ＭＳ ゴシック"), std::string("\x81\x00", 2));
  EXPECT_EQ(ink.left + ink.right, 0);
  const Ink blank = DrawAndCount(*fonts, Sjis("ＭＳ ゴシック"), Sjis("　"));
  EXPECT_EQ(blank.left + blank.right, 0);
}

}  // namespace
}  // namespace mavelt::test
