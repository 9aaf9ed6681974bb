// Button definitions and the button wait, driven by timed input on the virtual clock.

#include <gtest/gtest.h>

#include "sprite_test_game.h"

namespace mavelt::test {
namespace {

// Each colour is written twice: as the Rgba of a picture cell, and below as the packed 0xRRGGBB
// that Screen returns. Blue {0, 0, 255, 255} reads back as 0x0000FF.
constexpr Rgba kNormal{0, 0, 255, 255};
constexpr Rgba kHover{255, 0, 0, 255};
constexpr uint32_t kNormalRgb = 0x0000FF;
constexpr uint32_t kHoverRgb = 0xFF0000;

// Three two-cell sprite buttons (blue, red when hovered), 40 x 30, at y 10, 60 and 110.
const char* kMenu =
    "bg black,1\n"
    "lsp 1,\":c/2,0,3;b.png\",10,10\nlsp 2,\":c/2,0,3;b.png\",10,60\n"
    "lsp 3,\":c/2,0,3;b.png\",10,110\nprint 1\n"
    "btndef clear\nspbtn 1,1\nspbtn 2,2\nspbtn 3,3\n";

// Writes the two-cell picture before a script can load it, then runs the given lines behind the
// menu. The buttons cover x 10 to 49, so (20, 20), (20, 70) and (20, 110) hit buttons 1, 2 and 3,
// and (200, 200) hits none.
struct MenuGame : SpriteGame {
  MenuGame() { Cells("b.png", 40, 30, {kNormal, kHover}); }
  void RunMenu(const std::string& define, const std::string& lines, const std::string& input) {
    Run(define, std::string(kMenu) + lines, input);
  }
};

TEST(ButtonWait, ClickOnTheSecondButtonReturnsItsValueAndTheScriptBranches) {
  MenuGame s;
  // The click at 1000 ms gives 2, so the script jumps to *second. %1 would be 1 if it had fallen
  // through, and 22 proves the branch.
  s.RunMenu("",
            "btnwait %0\nif %0 == 2 goto *second\nmov %1,1\nend\n*second\nmov %1,22\n"
            "getbtntimer %2\nend\n",
            "1000 click 20 70\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(0), 2);
  EXPECT_EQ(s.game.Num(1), 22);
  EXPECT_GT(s.game.Num(2), 0);
  // A positive result empties the table.
  EXPECT_EQ(s.engine().graphics.buttons.count, 0);
}

TEST(ButtonWait, HoverLookFollowsThePointer) {
  MenuGame over;
  over.RunMenu("", "btnwait %0\nend\n", "1000 move 20 70\n");
  // Moving the pointer does not end the wait. The run stops as Idle once the input is used up,
  // which leaves the hovered look on the screen to be read.
  EXPECT_EQ(over.game.outcome().exit, RunOutcome::Exit::Idle);
  EXPECT_EQ(over.Screen(20, 70), kHoverRgb);
  EXPECT_EQ(over.Screen(20, 20), kNormalRgb);

  MenuGame left;
  // The second move leaves button 2, which must go back to cell 0 both on the screen and in the
  // sprite's own state.
  left.RunMenu("", "btnwait %0\nend\n", "1000 move 20 70\n1100 move 200 200\n");
  EXPECT_EQ(left.Screen(20, 70), kNormalRgb);
  EXPECT_EQ(left.layers().sprites[2].surface.cell, 0);
}

// A fresh game per row keeps keys asked for, masks and deleted buttons of one row from reaching
// the next.
TEST(ButtonWait, ResultCodes) {
  struct Case {
    const char* name;
    const char* define;
    const char* lines;  // before btnwait
    const char* input;
    int32_t expected;
  };
  // Rows for input that must be ignored set btntime, so that the wait still ends: the wheel at
  // 1000 ms does nothing and the -2 comes from the timer at 3000 ms. With usewheel, -2 means the
  // wheel instead and the timer gives -5. Masked, deleted and cancelled buttons give 0, the same
  // as a click beside all buttons.
  const Case cases[] = {
      {"click elsewhere", "", "", "1000 click 200 200\n", 0},
      {"right click", "", "", "1000 rclick 200 200\n", -1},
      {"timer", "", "btntime 3000\n", "", -2},
      {"timer with usewheel", "usewheel\n", "btntime 3000\n", "", -5},
      {"wheel away", "usewheel\n", "", "1000 wheel 120\n", -2},
      {"wheel towards", "usewheel\n", "", "1000 wheel -120\n", -3},
      {"wheel without usewheel is ignored", "", "btntime 3000\n", "1000 wheel 120\n", -2},
      {"leaving the area", "", "btnarea 150\n", "1000 move 200 160\n", -4},
      {"escape", "useescspc\n", "", "1000 key Escape\n", -10},
      {"space", "useescspc\n", "", "1000 key Space\n", -11},
      {"space as a click", "useescspc\n", "spclclk\n", "1000 move 20 20\n1100 key Space\n", 1},
      {"page up", "", "getpageup\n", "1000 key PageUp\n", -12},
      {"page down", "", "getpage\n", "1000 key PageDown\n", -13},
      {"page down not asked", "", "getpageup\nbtntime 3000\n", "1000 key PageDown\n", -2},
      {"enter", "", "getenter\n", "1000 key Return\n", -19},
      {"enter not asked is a click", "", "", "1000 move 20 110\n1100 key Return\n", 3},
      {"tab", "", "gettab\n", "1000 key Tab\n", -20},
      {"function key", "", "getfunction\n", "1000 key F3\n", -23},
      {"insert", "", "getinsert\n", "1000 key Insert\n", -50},
      {"x", "", "getzxc\n", "1000 key X\n", -52},
      {"cursor left", "", "getcursor\n", "1000 key Left\n", -43},
      {"cursor key not asked", "", "btntime 2000\n", "1000 key Left\n", -2},
      {"masked button", "", "maskbtn 2\n", "1000 click 20 70\n", 0},
      {"hover range", "", "getmouseover 2,3\n", "1000 move 20 70\n", 2},
      {"deleted button", "", "delbtn 2\n", "1000 click 20 70\n", 0},
      {"cancelled buttons", "", "btncancel 2\n", "1000 click 20 70\n", 0},
      {"button down", "", "btndown 1\n", "1000 move 20 110\n1100 down 20 110\n", 3},
      {"skip mode changed", "", "getskipoff\n", "1000 menu 40006\n", -60},
  };
  for (const Case& c : cases) {
    MenuGame s;
    s.RunMenu(c.define, std::string(c.lines) + "btnwait %0\nend\n", c.input);
    // %0 is only meaningful after a normal end. A failed ASSERT leaves the whole test, so later
    // rows are not run; a wrong value in the next check lets them go on.
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << s.Error();
    EXPECT_EQ(s.game.Num(0), c.expected) << c.name;
  }
}

TEST(ButtonWait, TimerAndKeptButtons) {
  MenuGame s;
  // The first wait ends by the timer at 3000 ms with -2, and getbtntimer reports those 3000 ms.
  // The second wait then takes the click at 4000 ms beside the buttons.
  s.RunMenu("", "btntime 3000\nbtnwait %0\ngetbtntimer %1\nbtnwait2 %2\nend\n",
            "4000 click 200 200\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(0), -2);
  EXPECT_EQ(s.game.Num(1), 3000);
  // 0 is not a positive result: the buttons stay.
  EXPECT_EQ(s.game.Num(2), 0);
  EXPECT_EQ(s.engine().graphics.buttons.count, 3);
}

TEST(ButtonWait, HeldEnterCountsOnlyAfterItsRelease) {
  MenuGame s;
  s.RunMenu("", "getenter\nwait 500\nbtnwait %0\nend\n",
            "600 keydown Return\n1300 keyup Return\n1500 key Return\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(0), -19);
  // The code -19 looks the same whichever key event caused it. The clock shows that the press at
  // 600 ms and the release at 1300 ms did not end the wait, and the new press at 1500 ms did.
  EXPECT_GE(s.engine().platform.clock->NowMs(), 1500u);
}

TEST(ButtonWait, ArrowKeysJumpBetweenButtons) {
  MenuGame s;
  // The pointer is never moved by the input: two Down presses reach button 2. Return was not asked
  // for with getenter, so it acts as a click there.
  s.RunMenu("", "btnwait %0\nend\n", "1000 key Down\n1300 key Down\n1600 key Return\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(0), 2);
}

// Button 1 covers x 50 to 69 and button 2 x 60 to 79, so x 65 lies in both. Button 2 takes its
// picture from (20, 0), hence screen (65, 55) shows picture pixel (25, 5), which is yellow. At x
// 55 only button 1 could draw, and the background stays black.
TEST(ButtonWait, LaterDefinitionWinsAndPictureButtonsShowTheirHoverImage) {
  SpriteGame s;
  // The button picture: green at (0, 0), yellow at (20, 0).
  s.game.Write("pic.png", MakePng(
                              40, 20,
                              [](int x, int) {
                                return x < 20 ? Rgba{0, 255, 0, 255} : Rgba{255, 255, 0, 255};
                              },
                              false));
  s.Run("",
        "bg black,1\nbtndef \"pic.png\"\nbtn 1,50,50,20,20,0,0\nbtn 2,60,50,20,20,20,0\n"
        "btnwait %0\nend\n",
        "1000 move 65 55\n");
  EXPECT_EQ(s.Screen(65, 55), 0xFFFF00u);
  EXPECT_EQ(s.Screen(55, 55), 0x000000u);
  // The same overlap is clicked in a second game, to show that the returned value follows the same
  // rule as the look. Colours do not matter here, so the picture is plain.
  SpriteGame c;
  c.game.Write("pic.png", MakeSolidPng(40, 20, Rgba{0, 255, 0, 255}));
  c.Run("",
        "bg black,1\nbtndef \"pic.png\"\nbtn 1,50,50,20,20,0,0\nbtn 2,60,50,20,20,20,0\n"
        "btnwait %0\nend\n",
        "1000 click 65 55\n");
  EXPECT_EQ(c.game.Num(0), 2);
}

TEST(ButtonWait, ExtendedButtonsRunTheirStrings) {
  MenuGame s;
  s.Picture("x.png", 10, 10, kHover);
  // Run is used instead of RunMenu because this script sets up its own sprites and must not start
  // with the three menu buttons.
  s.Run("",
        "bg black,1\nlsp 1,\":c/2,0,3;b.png\",10,10\nlsp 5,\":c;x.png\",100,100,0\n"
        "lsp 6,\":c;x.png\",100,150\nprint 1\n"
        "btndef clear\nexbtn_d \"C5\"\nexbtn 1,1,\"P5M6,200,20\"\nbtnwait %0\nend\n",
        "1000 move 20 20\n");
  // Hovering button 1 switches its own cell and runs its string: P5 leaves sprite 5 visible, and
  // M6,200,20 moves sprite 6 from (100, 150) to (200, 20). The screen point checked last lies
  // inside the moved 10 x 10 picture.
  EXPECT_EQ(s.layers().sprites[1].surface.cell, 1);
  EXPECT_EQ(s.layers().sprites[5].visible, 1);
  EXPECT_EQ(s.layers().sprites[6].x, 200);
  EXPECT_EQ(s.Screen(205, 25), kHoverRgb);
}

TEST(ButtonWait, BadInputEndsInItsBox) {
  struct Case {
    const char* name;
    const char* lines;
    const char* message;
  };
  const Case cases[] = {
      {"sprite outside the table", "spbtn 1000,1\n", "スプライト"},
      {"wait without a numeric variable", "btnwait $0\n", "btnwaitの第一引数は数字変数です。"},
      {"isdown without a numeric variable", "isdown 3\n", "isdownの引数は数字変数です。"},
      {"getjoypad's fifth argument", "getjoypad %0,%1,%2,%3,$4,%5,%6,%7,%8,%9\n",
       "getjoypadの第五引数は数字変数です。"},
      {"too many buttons", "for %0 = 1 to 600\nbtn %0,0,0,1,1,0,0\nnext\n",
       "ボタン定義がオーバーフローしました。btndef命令は適切に使われていますか？"},
      {"unknown extended-button word", "exbtn 1,1,\"Q5\"\nbtnwait %0\n",
       "拡張ボタン指定が間違っています：Q5"},
  };
  for (const Case& c : cases) {
    MenuGame s;
    // The pointer moves into button 1 so that a wait in these lines also has a hovered button to
    // handle.
    s.RunMenu("", std::string(c.lines) + "end\n", "1000 move 20 20\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::Error) << c.name;
    // The message is searched for as a part of the box text, so a row may give just a fragment, as
    // the first one does.
    EXPECT_NE(s.game.errorMessage().find(c.message), std::string::npos)
        << c.name << ": " << s.game.errorMessage();
  }
}

// Button 7's right edge would be 2147483647 + 2147483647, beyond 32 bits. Button 8 would cover
// every point clicked here, so it is deleted first. The result must then be 0 for a click on
// nothing; -2 would mean that the huge timer had run out early.
TEST(ButtonWait, AreasAtTheEdgeOfTheNumberRangeStayInside) {
  MenuGame s;
  s.RunMenu("",
            "btn 7,2147483647,2147483647,2147483647,2147483647,0,0\n"
            "btn 8,0,0,2147483647,2147483647,0,0\ndelbtn 8\nbtntime 2147483647\nbtnwait %0\nend\n",
            "1000 click 300 200\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(0), 0);
}

TEST(ButtonWait, ButtonOverASpriteWithoutPictureIsNotMade) {
  MenuGame s;
  s.RunMenu("", "spbtn 9,9\nexbtn 9,9,\"C1\"\ncellcheckspbtn 7,7\nend\n", "");
  // Sprites 9 and 7 were never loaded, so the count stays at the menu's 3.
  EXPECT_EQ(s.engine().graphics.buttons.count, 3);
}

TEST(InputQueries, MousePositionButtonAndJoypad) {
  MenuGame s;
  // %5 starts at 5, so the 0 expected at the end must have been written by getjoypad. The click
  // hits no button but ends btnwait2, and the pointer stays at (123, 45) for getmousepos.
  s.RunMenu("",
            "mov %5,5\nbtnwait2 %0\ngetmousepos %1,%2\nisdown %3\n"
            "getjoypad %5,%6,%7,%8,%9,%10,%11,%12,%13,%14\nend\n",
            "1000 move 123 45\n1100 click 123 45\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(1), 123);
  EXPECT_EQ(s.game.Num(2), 45);
  EXPECT_EQ(s.game.Num(3), 0);
  EXPECT_EQ(s.game.Num(5), 0);
}

}  // namespace
}  // namespace mavelt::test
