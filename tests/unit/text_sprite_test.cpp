// Text sprites: the box of a text block and where its lines break.

#include <gtest/gtest.h>

#include "test_game.h"

namespace mavelt::test {
namespace {

// 20 x 20 glyphs with 4 pixels between them: a pitch of 24; three columns, two rows, no shadow.
constexpr int kPitch = 24;
// 3 * 24 + 2 = 74 wide and 2 * 24 + 2 = 50 high; both must agree with the columns, rows, glyph
// size and spacing in the strsp line below.
constexpr int kBoxW = 3 * kPitch + 2;
constexpr int kBoxH = 2 * kPitch + 2;

// Runs a script that shows the text as sprite 1. The text goes between quotes in the script, and
// empty colours leave the colour arguments out altogether.
struct TextSprite {
  explicit TextSprite(const std::string& text, const std::string& colours = ",#ffffff,#ff0000") {
    game.Script("",
                "strsp 1,\"" + text + "\",10,20,3,2,20,20,4,4,0,0" + colours + "\nprint 1\nend\n");
    game.Run();
  }
  const Surface& surface() { return game.engine().graphics.layers.sprites[1].surface; }
  // Whether the mask of the first cell shows text in the grid cell (column, line).
  bool Inked(int column, int line) {
    // The mask lies to the right of the colour half, hence the kBoxW offset: column 2 covers x =
    // 74 + 48 to 74 + 71.
    const Surface& s = surface();
    for (int y = line * kPitch; y < (line + 1) * kPitch; ++y) {
      for (int x = column * kPitch; x < (column + 1) * kPitch; ++x) {
        // An untouched mask is 255, so even a faint glyph edge counts as ink.
        if (s.At(kBoxW + x, y)[0] < 255) return true;
      }
    }
    return false;
  }
  TestGame game;
};

TEST(TextSprite, BoxHoldsTheGridWithOneCellPerColour) {
  TextSprite t("あいうえ");
  ASSERT_EQ(t.game.outcome().exit, RunOutcome::Exit::End) << t.game.errorMessage();
  const Sprite& sp = t.game.engine().graphics.layers.sprites[1];
  EXPECT_EQ(sp.x, 10);
  EXPECT_EQ(sp.visible, 1);
  // Two colours, each a colour half and a mask half of 74 pixels: 296 in all.
  EXPECT_EQ(t.surface().width, 2 * kBoxW * 2);
  EXPECT_EQ(t.surface().height, kBoxH);
  EXPECT_EQ(t.surface().cellCount, 2);
  EXPECT_EQ(t.surface().transMode, kTransAlpha);

  TextSprite plain("あ", "");
  EXPECT_EQ(plain.surface().cellCount, 1);
  EXPECT_EQ(plain.surface().width, 2 * kBoxW);
}

// The doubled backslash reaches the script as one, the line feed. In the third case the row is
// already full when the line feed comes; were both to break the line, the last character would
// fall below the two rows and leave (0, 1) empty. In the fourth, "ab" shares the first cell and
// "c" stands alone in the second.
TEST(TextSprite, LinesBreakAtTheColumnsAndAfterLineFeeds) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<int, int>> inked, empty;
  };
  const Case cases[] = {
      {"wraps after three", "あいうえ", {{0, 0}, {2, 0}, {0, 1}}, {{1, 1}, {2, 1}}},
      {"line feed", "あ\\い", {{0, 0}, {0, 1}}, {{1, 0}}},
      {"line feed after a wrap makes no empty line", "あいう\\え", {{0, 1}}, {{1, 1}}},
      {"a half-width character alone in the last cell", "abc", {{0, 0}, {1, 0}}, {{2, 0}}},
  };
  for (const Case& c : cases) {
    TextSprite t(c.text);
    ASSERT_EQ(t.game.outcome().exit, RunOutcome::Exit::End) << c.name << t.game.errorMessage();
    for (auto [col, line] : c.inked) EXPECT_TRUE(t.Inked(col, line)) << c.name << col << line;
    for (auto [col, line] : c.empty) EXPECT_FALSE(t.Inked(col, line)) << c.name << col << line;
  }
}

// Oversized counts and negative spacing must still let the script reach its end, whereas sprite
// number 1000 must stop it with an error.
TEST(TextSprite, EmptyAndHugeBoxesNeverCrash) {
  TextSprite empty("");
  EXPECT_EQ(empty.game.outcome().exit, RunOutcome::Exit::End) << empty.game.errorMessage();
  TestGame huge;
  huge.Script("",
              "strsp 1,\"あ\",0,0,99999,99999,20,20,4,4,0,0\nlogsp 2,\"\",0,0\n"
              "strsp 3,\"あいう\",0,0,3,99999,20,20,4,-99999,0,0\n"
              "lsp 4,\":s/24,24,-99999;#ffffffあいう\",0,0\nend\n");
  huge.Run();
  EXPECT_EQ(huge.outcome().exit, RunOutcome::Exit::End) << huge.errorMessage();
  TestGame bad;
  bad.Script("", "strsp 1000,\"あ\",0,0,3,2,20,20,4,4,0,0\nend\n");
  bad.Run();
  EXPECT_EQ(bad.outcome().exit, RunOutcome::Exit::Error);
}

}  // namespace
}  // namespace mavelt::test
