// Selections: the built-in lists drawn in the text window and the custom kind with its
// buttons, driven by timed input on the virtual clock.

#include <gtest/gtest.h>

#include "test_game.h"

namespace mavelt::test {
namespace {

// The default text window: cells of 26 x 28 pixels from (21, 16). A point inside choice i when
// the list starts at the top line.
constexpr int kChoiceX = 40;
// Adds 10 to stay inside the 28-pixel band: choice 1 covers rows 44 to 71 and gives 54. The fixed
// x of 40 lies in the first cell, so it also hits a choice of one character.
int ChoiceY(int i) {
  return 16 + 28 * i + 10;
}
// Builds one line of the input script: At(1000, "click", 1) is "1000 click 40 54". The closing
// line feed lets calls be joined into a longer input.
std::string At(int ms, const char* event, int i) {
  return std::to_string(ms) + " " + event + " " + std::to_string(kChoiceX) + " " +
         std::to_string(ChoiceY(i)) + "\n";
}

// Each label stores its own number in %0, and 9 would mean that the script ran on past the select.
// The list also continues over a line end after a comma.
const char* kThree =
    "select \"あか\",*a,\"いいい\",*b,\n  \"う\",*c\nmov %0,9\nend\n"
    "*a\nmov %0,1\nend\n*b\nmov %0,2\nend\n*c\nmov %0,3\nend\n";

TEST(Select, ClickOnTheSecondChoiceJumpsToItsLabel) {
  TestGame g;
  g.Script("", kThree);
  g.Run(At(1000, "click", 1));
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 2);
}

TEST(Select, ClickOutsideEveryChoiceDoesNothing) {
  TestGame g;
  g.Script("", kThree);
  // The first click must leave the list open: the result 3 can only come from the later click on
  // the third choice.
  g.Run("1000 click 600 400\n" + At(1500, "click", 2));
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 3);
}

// No choice is marked at the start, so the first Down goes to choice 0 and the second to choice 1,
// which stores 2. Up from that state goes to the last choice, and Down from there wraps to the
// first.
TEST(Select, ArrowKeysMoveThePointerAndEnterChooses) {
  struct Case {
    const char* name;
    const char* keys;
    int32_t expected;
  };
  const Case cases[] = {
      {"down twice", "1000 key Down\n1300 key Down\n1600 key Return\n", 2},
      {"up from none is the last", "1000 key Up\n1300 key Return\n", 3},
      {"down past the last is the first", "1000 key Up\n1300 key Down\n1600 key Return\n", 1},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script("", kThree);
    g.Run(c.keys);
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(g.Num(0), c.expected) << c.name;
  }
}

TEST(Select, SelgosubReturnsAfterItAndSelnumStoresTheIndex) {
  TestGame g;
  g.Script("",
           "selgosub \"a1\",*a,\"b1\",*b\nmov %1,5\nend\n*a\nmov %0,1\nreturn\n"
           "*b\nmov %0,2\nreturn\n");
  g.Run(At(1000, "click", 1));
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 2);
  EXPECT_EQ(g.Num(1), 5);

  // The empty string takes no place and no index.
  TestGame n;
  // The rows shown are xx, yy and zz, so a click on the third stores 2; counting the empty string
  // would make zz index 3. The -1 set beforehand tells a stored index from none.
  n.Script("", "mov %3,-1\nselnum %3,\"xx\",\"\",\"yy\",\"zz\"\nend\n");
  n.Run(At(1000, "click", 2));
  ASSERT_EQ(n.outcome().exit, RunOutcome::Exit::End) << n.errorMessage();
  EXPECT_EQ(n.Num(3), 2);
}

// Pixels of the band of choice i that show colour rgb exactly.
int CountColour(TestGame& g, int i, uint32_t rgb) {
  Surface& s = g.engine().graphics.screenSurface;
  int n = 0;
  // The band is one text line high and three cells wide, enough for the longest choice in kThree.
  for (int y = 16 + 28 * i; y < 16 + 28 * (i + 1); ++y) {
    for (int x = 21; x < 21 + 3 * 26; ++x) {
      const uint8_t* p = s.At(x, y);
      // A pixel's bytes lie in the order blue, green, red, so p[2] goes to the top. The match is
      // exact, which leaves out pixels blended with the background.
      if ((uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]) == rgb) ++n;
    }
  }
  return n;
}

TEST(Select, ChoicesAreDrawnInTheSelectColoursWithTheHighlightUnderThePointer) {
  TestGame g;
  g.Script("selectcolor #ff0000,#00ff00\n", kThree);
  g.Run(At(1000, "move", 1));
  // Idle, not End: the input ran out with the list still open, so the screen examined below still
  // shows it.
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  EXPECT_GT(CountColour(g, 1, 0xFF0000), 0);
  EXPECT_EQ(CountColour(g, 1, 0x00FF00), 0);
  EXPECT_GT(CountColour(g, 0, 0x00FF00), 0);
  EXPECT_EQ(CountColour(g, 0, 0xFF0000), 0);

  // Moving off the list puts the choice back in the normal colour.
  TestGame off;
  off.Script("selectcolor #ff0000,#00ff00\n", kThree);
  off.Run(At(1000, "move", 1) + "1200 move 600 400\n");
  EXPECT_EQ(CountColour(off, 1, 0xFF0000), 0);
  EXPECT_GT(CountColour(off, 1, 0x00FF00), 0);
}

// Choice numbers start at 0, but the buttons are numbered 1 and 2. The click falls on button 2 at
// (100, 140), selectbtnwait stores 2, and cselgoto takes 2 - 1 = 1, the label *no. %9 stays 0
// because csel jumps to *customsel instead of going on.
TEST(CustomSelection, CselReachesCustomselAndSelectbtnwaitReturnsTheChoice) {
  TestGame g;
  g.Script("",
           "csel \"はい\",*yes,\"いいえ\",*no\nmov %9,1\nend\n"
           "*customsel\ngetcselnum %5\ngetcselstr $1,1\n"
           "cselbtn 0,1,100,100\ncselbtn 1,2,100,140\nselectbtnwait %0\n"
           "cselgoto %0 - 1\n*yes\nmov %1,10\nend\n*no\nmov %1,20\nend\n");
  g.Run("1000 click 110 150\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(5), 2);
  EXPECT_EQ(g.Str(1), "いいえ");
  EXPECT_EQ(g.Num(0), 2);
  EXPECT_EQ(g.Num(1), 20);
  EXPECT_EQ(g.Num(9), 0);
}

// Comments and blanks after the gosub are skipped before the statement is looked at. The second
// game shows that the whole word has to match: cselx gives 0, and the end inside *look keeps it
// from being executed.
TEST(CustomSelection, NextcselLooksAtTheStatementAfterTheCall) {
  TestGame g;
  g.Script("",
           "gosub *look\n; a comment\n  csel \"a1\",*z\n*z\nend\n*look\nnextcsel %0\nreturn\n"
           "*customsel\nend\n");
  g.Run();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 1);
  TestGame h;
  h.Script("", "gosub *look\ncselx\n*look\nnextcsel %0\nend\n");
  h.Run();
  EXPECT_EQ(h.Num(0), 0);
}

TEST(Select, BadInputEndsInItsBoxOrGoesOn) {
  // A list whose every choice is empty offers nothing: the script goes on.
  TestGame empty;
  empty.Script("", "select \"\",*a\nmov %0,7\nend\n*a\nend\n");
  empty.Run();
  ASSERT_EQ(empty.outcome().exit, RunOutcome::Exit::End) << empty.errorMessage();
  EXPECT_EQ(empty.Num(0), 7);

  struct Case {
    const char* name;
    const char* lines;
    const char* message;
  };
  // In the getcursorpos case the first argument is a valid variable, so the error comes from the
  // second one.
  const Case cases[] = {
      {"selectbtnwait without a variable", "selectbtnwait 3\n",
       "selectbtnwaitの第一引数は数字変数です。"},
      {"getcselstr without a string variable", "getcselstr %1,0\n",
       "getcselstrの第一引数は文字変数です。"},
      {"nextcsel without a variable", "nextcsel $1\n",
       "nextcsel命令の第一パラメータは数字変数です。"},
      {"getcursorpos without variables", "getcursorpos %1,2\n",
       "getcurposの第１，２引数は数字変数です。"},
  };
  for (const Case& c : cases) {
    TestGame g;
    // The added end makes a line that raises no error finish with Exit::End, which the check below
    // would catch.
    g.Script("", std::string(c.lines) + "end\n");
    g.Run();
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Error) << c.name;
    EXPECT_EQ(g.errorMessage(), c.message) << c.name;
  }
}

// With no text printed, the cursor is at the window's top left, the same (21, 16) from which the
// choice positions above are worked out.
TEST(TextCursorQueries, CursorPositionFollowsTheTextWindow) {
  TestGame g;
  g.Script("", "getcursorpos %1,%2\nend\n");
  g.Run();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(1), 21);
  EXPECT_EQ(g.Num(2), 16);
}

}  // namespace
}  // namespace mavelt::test
