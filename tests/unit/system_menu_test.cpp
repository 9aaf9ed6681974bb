// The right-click system menu: the action a right click runs in a text wait, the menu list over
// the darkened screen, the slot screens and the yes/no questions, driven by timed input.

#include <gtest/gtest.h>

#include "audio_test_sounds.h"
#include "image_test_pictures.h"
#include "save/save_game.h"
#include "sysmenu/slot_screen.h"
#include "sysmenu/system_menu.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Four items; with the default menu font item i stands at y = 240 - (2 - i) * 28 and starts at
// x = 320 - 26 * 8 / 4; the pointer goes to their middle.
const char* kMenu = "rmenu \"セーブ\",save,\"ロード\",load,\"リセット\",reset,\"終了\",end\n";
constexpr int kSave = 0, kLoad = 1, kReset = 2, kEnd = 3;
std::string Item(int ms, const char* event, int item, int count = 4) {
  const int y = 240 - (count / 2 - item) * 28 + 12;
  return std::to_string(ms) + " " + event + " 320 " + std::to_string(y) + "\n";
}
// The answers of a question: "はい" at x = 320 - 4 * 26, "いいえ" at x = 320 + 2 * 26, on y = 268.
std::string Yes(int ms) {
  return std::to_string(ms) + " click 230 275\n";
}
std::string No(int ms) {
  return std::to_string(ms) + " click 385 275\n";
}
// Slot i of the nine default slots: captions from y = 240 - 3 * 28, starting at x = 99.
std::string Slot(int ms, const char* event, int i) {
  return std::to_string(ms) + " " + event + " 150 " + std::to_string(156 + 28 * i + 12) + "\n";
}

// A page of text waiting for a click; %0 is set once it was clicked on.
const char* kPage = "bg #336699,1\nあいうえお@\nmov %0,1\nend\n";

uint32_t Pixel(TestGame& g, int x, int y) {
  const uint8_t* p = g.engine().graphics.screenSurface.At(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Pixels of exactly colour rgb in the band [top, top + height) across the screen.
int CountColour(TestGame& g, int top, int height, uint32_t rgb) {
  int n = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = 0; x < 640; ++x) n += Pixel(g, x, y) == rgb;
  }
  return n;
}

std::string ScreenBytes(TestGame& g) {
  const auto& px = g.engine().graphics.screenSurface.pixels;
  return std::string(px.begin(), px.end());
}

TEST(RightClickMenu, ARightClickOrEscapeInATextWaitOpensTheMenuOverTheDarkenedScreen) {
  for (const char* open : {"1000 rclick 5 5\n", "1000 key Escape\n"}) {
    TestGame g;
    g.Script(std::string(kMenu) + "menusetwindow 26,26,0,2,0,0,#808080\n" +
                 "menuselectcolor #ff0000,#00ff00,#0000ff\n",
             kPage);
    g.Run(open + Item(1200, "move", kLoad));
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << open << g.errorMessage();
    EXPECT_EQ(g.Num(0), 0) << open;
    // The scene without the text window, each channel times 0x80/255.
    EXPECT_EQ(Pixel(g, 5, 5), 0x19334C) << open;
    // The item under the pointer in the on colour, the others in the off colour.
    EXPECT_GT(CountColour(g, 212, 28, 0xFF0000), 0) << open;
    EXPECT_EQ(CountColour(g, 212, 28, 0x00FF00), 0) << open;
    EXPECT_GT(CountColour(g, 184, 28, 0x00FF00), 0) << open;
    EXPECT_EQ(CountColour(g, 184, 28, 0xFF0000), 0) << open;
  }
}

TEST(RightClickMenu, ModeSayaLeavesTheFirstTenSpritesOutOfTheMenuBackground) {
  struct Case {
    const char* name;
    const char* define;
    const char* input;
    uint32_t sprite5, sprite20;
  };
  const Case cases[] = {
      {"menu open, mode_saya", "mode_saya\n", "1000 rclick 5 5\n", 0x19334C, 0x808080},
      {"menu open, without it", "", "1000 rclick 5 5\n", 0x808080, 0x808080},
      // Both back under the text window's grey.
      {"menu closed again", "mode_saya\n", "1000 rclick 5 5\n1500 rclick 5 5\n", 0x999999,
       0x999999},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Write("w.png", MakeSolidPng(20, 20, Rgba{255, 255, 255, 255}));
    g.Script(std::string(kMenu) + "menusetwindow 26,26,0,2,0,0,#808080\n" + c.define,
             "bg #336699,1\nlsp 5,\":c;w.png\",0,0\nlsp 20,\":c;w.png\",40,0\nprint 1\n"
             "あいうえお@\nend\n");
    g.Run(c.input);
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << c.name << g.errorMessage();
    EXPECT_EQ(Pixel(g, 5, 5), c.sprite5) << c.name;
    EXPECT_EQ(Pixel(g, 45, 5), c.sprite20) << c.name;
  }
}

TEST(RightClickMenu, CancellingPutsTheGameBackAsItWasAndTheNextClickGoesOn) {
  // The page and its click cursor come back.
  const std::string page = "setcursor 0,\"c.png\",0,0\n" + std::string(kPage);
  // Red but for the top left pixel, which is the transparent colour.
  const std::string cursor = MakePng(
      8, 8,
      [](int x, int y) {
        return x + y ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255};
      },
      false);
  TestGame before;
  before.Write("c.png", cursor);
  before.Script(kMenu, page);
  before.Run();
  ASSERT_GT(CountColour(before, 0, 480, 0xFF0000), 0);
  TestGame g;
  g.Write("c.png", cursor);
  g.Script(kMenu, page);
  g.Run("1000 rclick 5 5\n1500 rclick 5 5\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  EXPECT_EQ(ScreenBytes(g), ScreenBytes(before));

  TestGame on;
  on.Script(kMenu, kPage);
  on.Run("1000 rclick 5 5\n1500 rclick 5 5\n2000 click 5 5\n");
  EXPECT_EQ(on.outcome().exit, RunOutcome::Exit::End) << on.errorMessage();
  EXPECT_EQ(on.Num(0), 1);
}

TEST(RightClickMenu, RoffRmodeZeroAndClickIgnoreTheRightClick) {
  struct Case {
    const char* name;
    const char* defines;
    const char* lines;
  };
  const Case cases[] = {
      {"roff", "roff\n", kPage},
      {"rmode 0", kMenu, "rmode 0\nbg #336699,1\nあいうえお@\nmov %0,1\nend\n"},
      {"click", kMenu, "bg #336699,1\nclick\nmov %0,1\nend\n"},
  };
  for (const Case& c : cases) {
    TestGame before;
    before.Script(c.defines, c.lines);
    before.Run();
    TestGame g;
    g.Script(c.defines, c.lines);
    g.Run("1000 rclick 5 5\n");
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(ScreenBytes(g), ScreenBytes(before)) << c.name;
  }
}

TEST(RightClickMenu, RmenuItemsRunTheirFunctionsInTheOrderGiven) {
  // The first item starts skip mode, which carries the text on; the second ends the game.
  const std::string menu = "rmenu \"スキップ\",skip,\"終了\",end\n";
  TestGame skip;
  skip.Script(menu, kPage);
  skip.Run("1000 rclick 5 5\n" + Item(1500, "click", 0, 2));
  EXPECT_EQ(skip.outcome().exit, RunOutcome::Exit::End) << skip.errorMessage();
  EXPECT_EQ(skip.Num(0), 1);

  TestGame end;
  end.Script(menu, kPage);
  end.Run("1000 rclick 5 5\n" + Item(1500, "click", 1, 2) + Yes(2000));
  EXPECT_EQ(end.outcome().exit, RunOutcome::Exit::End) << end.errorMessage();
  EXPECT_EQ(end.Num(0), 0);
}

TEST(RightClickMenu, EndAsksAndNoReturnsToTheList) {
  // No on the end question, then the reset item: the list was shown again.
  TestGame g;
  g.Script(kMenu, "mov %200,%200+1\n" + std::string(kPage));
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kEnd) + No(2000) + Item(2500, "click", kReset) +
        No(3000) + Item(3500, "click", kReset) + Yes(4000) + "4500 click 5 5\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  // The reset started the game again (the global %200 counts the starts), and the click at
  // 4500 ended the new start's page.
  EXPECT_EQ(g.Num(200), 2);
  EXPECT_EQ(g.Num(0), 1);
}

TEST(RightClickMenu, CancellingAQuestionGoesBackToTheGame) {
  // A right click on the question closes the menu: the next left click ends the page.
  struct Case {
    const char* name;
    std::string toQuestion;
  };
  const Case cases[] = {
      {"save", Item(1500, "click", kSave) + Slot(2000, "click", 0)},
      {"load", Item(1500, "click", kLoad) + Slot(2000, "click", 0)},
      {"reset", Item(1500, "click", kReset)},
      {"end", Item(1500, "click", kEnd)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.Script(kMenu, "savegame 1\n" + std::string(kPage));
    g.Run("1000 rclick 5 5\n" + c.toQuestion + "2500 rclick 5 5\n3000 click 5 5\n");
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
    EXPECT_EQ(g.Num(0), 1);
    EXPECT_EQ(g.Written().size(), 1u) << "neither loaded nor reset";
  }
}

TEST(RightClickMenu, KeysMoveThePointerBetweenTheAnswersAndEnterAnswers) {
  struct Case {
    const char* name;
    const char* keys;
    RunOutcome::Exit exit;
  };
  // From no answer, Right (or Down) goes to the first, Left (or Up) to the last; both wrap.
  const Case cases[] = {
      {"right is yes", "2000 key Right\n2300 key Return\n", RunOutcome::Exit::End},
      {"left is no", "2000 key Left\n2300 key Return\n", RunOutcome::Exit::Idle},
      {"down three times wraps back to yes",
       "2000 key Down\n2300 key Down\n2600 key Down\n3000 key Return\n", RunOutcome::Exit::End},
      {"escape cancels", "2000 key Escape\n", RunOutcome::Exit::Idle},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script(kMenu, kPage);
    g.Run("1000 rclick 5 5\n" + Item(1500, "click", kEnd) + c.keys);
    EXPECT_EQ(g.outcome().exit, c.exit) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(g.Num(0), 0) << c.name;
  }
}

TEST(RightClickMenu, TheQuestionIsDrawnInTheMenuColours) {
  TestGame g;
  g.Script(std::string(kMenu) + "menuselectcolor #ff0000,#00ff00,#0000ff\n", kPage);
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kEnd) + "2000 move 385 275\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  // "はい" in the off colour, "いいえ" under the pointer in the on colour; the question in the
  // text colour (white) above.
  int yesGreen = 0, noRed = 0;
  for (int y = 268; y < 296; ++y) {
    for (int x = 216; x < 294; ++x) yesGreen += Pixel(g, x, y) == 0x00FF00;
    for (int x = 372; x < 450; ++x) noRed += Pixel(g, x, y) == 0xFF0000;
  }
  EXPECT_GT(yesGreen, 0);
  EXPECT_GT(noRed, 0);
  EXPECT_GT(CountColour(g, 212, 28, 0xFFFFFF), 0);
}

TEST(RightClickMenu, WindowEraseShowsThePictureUntilTheNextClick) {
  const std::string menu = "rmenu \"消す\",windowerase\n";
  // Before any rmenu the right click erases the window directly.
  for (const std::string& defines : {menu, std::string()}) {
    const std::string open = defines.empty() ? "" : Item(1500, "click", 0, 1);
    TestGame g;
    g.Script(defines, kPage);
    g.Run("1000 rclick 5 5\n" + open);
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
    EXPECT_EQ(Pixel(g, 5, 5), 0x336699) << defines;  // the scene without the window

    TestGame back;
    back.Script(defines, kPage);
    back.Run("1000 rclick 5 5\n" + open + "2000 click 5 5\n");
    ASSERT_EQ(back.outcome().exit, RunOutcome::Exit::Idle) << back.errorMessage();
    EXPECT_EQ(Pixel(back, 5, 5), 0x1E3D5B) << defines;  // times the window's #999999
    EXPECT_EQ(back.Num(0), 0) << defines;               // the page still waits
  }
}

TEST(RightClickMenu, TheRgosubRoutineRunsAndItsReturnWaitsAgain) {
  TestGame g;
  g.Script("rgosub *rc\n", "あいうえお@\nmov %0,1\nend\n*rc\nmov %1,%1+1\nreturn\n");
  g.Run("1000 rclick 5 5\n1500 click 5 5\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(1), 1);
  EXPECT_EQ(g.Num(0), 1);
}

TEST(RightClickMenu, ARightClickInASelectionOpensTheMenuAndTheListGoesOnAfterIt) {
  TestGame g;
  g.Script(kMenu, "select \"あか\",*a,\"あお\",*b\n*a\nmov %0,1\nend\n*b\nmov %0,2\nend\n");
  g.Run("1000 rclick 5 5\n1500 rclick 5 5\n2000 click 40 54\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 2);
}

TEST(RightClickMenu, ABadItemWordIsAnErrorBox) {
  TestGame g;
  g.Script("rmenu \"セーブ\",save,\"何か\",nothing\n", kPage);
  g.Run();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Error);
  EXPECT_EQ(g.errorTitle(), "エラー");
  EXPECT_EQ(g.errorMessage(), "rmenu命令へのパラメータが間違っています。");
}

TEST(SlotScreen, CaptionsNumberTheSlotsInFullWidthAndLineUpPastNine) {
  TestGame g;
  g.Script("savenumber 12\nsavename \"記録\",\"読込\",\"栞\"\n", "end\n");
  g.Run();
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  const Engine& e = g.engine();
  const std::string dashes = "－－－－－－－－－－－－";
  SaveSlotStatus empty;
  EXPECT_EQ(Utf8(SlotCaption(e, 0, empty)), "栞　１　" + dashes);
  EXPECT_EQ(Utf8(SlotCaption(e, 8, empty)), "栞　９　" + dashes);
  EXPECT_EQ(Utf8(SlotCaption(e, 9, empty)), "栞１０　" + dashes);
  EXPECT_EQ(Utf8(SlotCaption(e, 11, empty)), "栞１２　" + dashes);
  EXPECT_EQ(Utf8(SlotName(e, 2)), "栞　３");

  // Nine slots: no aligning space.
  TestGame nine;
  nine.Script("", "end\n");
  nine.Run();
  EXPECT_EQ(Utf8(SlotCaption(nine.engine(), 0, empty)), "しおり１　" + dashes);
}

TEST(SlotScreen, TheDateIsWidenedDigitByDigitAndSpaceBySpace) {
  struct Case {
    const char* name;
    CivilTime when;
    const char* shown;
  };
  const Case cases[] = {
      {"9:05 on March 7", {2026, 3, 7, 9, 5, 0}, "　３月　７日　９時０５分"},
      {"23:59 on December 31", {2026, 12, 31, 23, 59, 0}, "１２月３１日２３時５９分"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(SlotDate(c.when)), c.shown) << c.name;
    SaveSlotStatus written{true, c.when};
    TestGame g(TestGame::kInMemory);
    g.Script("", "end\n");
    g.Run();
    EXPECT_EQ(Utf8(SlotCaption(g.engine(), 0, written)), std::string("しおり１　") + c.shown)
        << c.name;
  }
}

TEST(SlotScreen, TheSaveScreenListsTheSlotsUnderItsTitle) {
  TestGame g;
  g.Script(std::string(kMenu) + "menuselectcolor #ff0000,#00ff00,#0000ff\n", kPage);
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kSave) + Slot(2000, "move", 1));
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  // The title in the text colour; empty slots in the no-data colour, the one under the
  // pointer in the on colour.
  EXPECT_GT(CountColour(g, 100, 28, 0xFFFFFF), 0);
  EXPECT_GT(CountColour(g, 156, 28, 0x0000FF), 0);
  EXPECT_GT(CountColour(g, 184, 28, 0xFF0000), 0);
  EXPECT_EQ(CountColour(g, 184, 28, 0x0000FF), 0);
}

// Two pages: %0 is 7 on the first and 8 on the second.
const char* kTwoPages = "bg #336699,1\nmov %0,7\nあいうえお@\nmov %0,8\nかきくけこ@\nend\n";

TEST(SlotScreen, SavingThroughTheMenuWritesTheSlotAndLoadingItComesBackThere) {
  TestGame g;
  g.Script(std::string(kMenu) + "menuselectcolor #ff0000,#00ff00,#0000ff\n", kTwoPages);
  // Saved on the first page into slot 2; the game goes on afterwards.
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kSave) + Slot(2000, "click", 1) + Yes(2500) +
        "3000 click 5 5\n");
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 8);
  EXPECT_TRUE(SlotStatus(g.engine(), 2).exists);
  EXPECT_FALSE(SlotStatus(g.engine(), 1).exists);

  // The load screen shows slot 2 taken and slot 1 empty.
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kLoad));
  EXPECT_GT(CountColour(g, 184, 28, 0x00FF00), 0);
  EXPECT_EQ(CountColour(g, 184, 28, 0x0000FF), 0);
  EXPECT_GT(CountColour(g, 156, 28, 0x0000FF), 0);

  // From the second page, loading slot 2 goes back to the first page.
  g.Run("1000 click 5 5\n1500 rclick 5 5\n" + Item(2000, "click", kLoad) + Slot(2500, "click", 1) +
        Yes(3000));
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 7);
  ASSERT_FALSE(g.Written().empty());
  EXPECT_EQ(g.Written().back(), "あいうえお@");

  // No to the question shows the slots again; cancelling them leaves the game as it was.
  g.Run("1000 click 5 5\n1500 rclick 5 5\n" + Item(2000, "click", kLoad) + Slot(2500, "click", 1) +
        No(3000) + "3500 rclick 5 5\n4000 click 5 5\n");
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << g.errorMessage();
  EXPECT_EQ(g.Num(0), 8);
}

TEST(SlotScreen, AnEmptySlotInTheLoadScreenOnlyPlaysTheWarning) {
  TestGame g;
  // Each menu sound a tone of its own loudness.
  const char* names[] = {"open", "cancel", "over", "click", "warn", "yes", "no"};
  std::string voices = "menuselectvoice ";
  for (int i = 0; i < 7; ++i) {
    g.Write(std::string(names[i]) + ".wav", WavBytes(Sine(1000, 50, 1000.0 * (i + 1))));
    voices += std::string(i ? "," : "") + "\"" + names[i] + ".wav\"";
  }
  HeadlessOptions options;
  options.recordAudio = true;
  g.Script(std::string(kMenu) + voices + "\n", kPage);
  g.Run("1000 rclick 5 5\n" + Item(1500, "click", kLoad) + Slot(2000, "move", 0) +
            Slot(2500, "click", 0) + "3000 move 5 5\n",
        options);
  ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::Idle) << g.errorMessage();
  Mix mix{g.host().audio().recording()};
  EXPECT_NEAR(mix.Peak(2000, 2100), 3000, 1);  // over
  EXPECT_NEAR(mix.Peak(2500, 2600), 5000, 1);  // warn, and no click sound
  // Still the load screen (its title), no question.
  EXPECT_GT(CountColour(g, 100, 28, 0xFFFFFF), 0);
  EXPECT_EQ(CountColour(g, 212, 28, 0xFFFFFF), 0);
  EXPECT_EQ(g.Num(0), 0);
}

// Functions 6 and 7 (savedlg, loaddlg) open the save/load dialog box, not the slot screens.
TEST(SystemFunctions, TheDialogFunctionsSaveAndLoadThroughTheDialogBox) {
  TestGame g;
  g.Script("", "mov %0,7\nend\n");
  // The answers are left for the dialogs opened after the run: the third slot, then the same.
  g.Run("9000 answer 1004=2\n9000 answer 1004=2\n");
  Engine& e = g.engine();
  RightClickAction(e, 6);
  EXPECT_TRUE(SlotStatus(e, 3).exists);
  RightClickAction(e, 7);
  const auto& shown = g.host().chrome().shownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Utf8(shown[0].title), "セーブメニュー");
  EXPECT_EQ(Utf8(shown[1].title), "ロードメニュー");
  EXPECT_EQ(e.window.gameLoaded, 1);
}
}  // namespace
}  // namespace mavelt::test
