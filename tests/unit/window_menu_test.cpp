// The default menu bar and the check marks that follow its commands.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/menu_model.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"
#include "ui/default_menu.h"
#include "ui/menu_commands.h"

namespace mavelt::test {
namespace {

// Checks the menu model by itself first, then the commands it sends into the engine. The model
// tests build the default bar and read it back by position and by command id. The fixture tests
// post a command to the window procedure, pump the engine until it is idle, and compare the
// window's flags with the check marks in its menu. The last test plays whole scripted games with
// timed menu choices and clicks, and looks at the font that remains in force.
TEST(MenuModel, DefaultBarInResourceOrderWithItsChecks) {
  MenuModel menu;
  BuildDefaultMenu(menu);
  std::vector<std::string> top;
  for (const MenuItem& item : menu.bar()) top.push_back(Utf8(item.label));
  EXPECT_EQ(top, (std::vector<std::string>{"画面", "フォント", "表示形式", "文字速度", "ボリューム",
                                           "選択肢まで進む", "オートモード", "CD-DA",
                                           "バージョン情報", "終了"}));
  // Direct items on the bar carry their commands; popups do not.
  EXPECT_FALSE(menu.bar()[5].popup);
  EXPECT_EQ(menu.bar()[5].id, kCmdSkipToChoice);
  EXPECT_EQ(menu.bar()[9].id, kCmdQuit);
  // The CD popup nests the playback popup.
  const MenuItem& cd = menu.bar()[7];
  // Stops the test here on a wrong size, since the lines below index the second item.
  ASSERT_EQ(cd.items.size(), 2u);
  EXPECT_EQ(Utf8(cd.items[1].label), "CD-DA再生");
  ASSERT_TRUE(cd.items[1].popup);
  EXPECT_EQ(cd.items[1].items[0].id, kCmdCdOn);

  std::vector<int> checked;
  for (int id : {40001, 40002, 40003, 40004, 40005, 40006, 40007, 40008, 40014, 40015, 40016, 40017,
                 40018, 40019, 40020, 40021, 40022, 40024}) {
    // An id that is not in the menu must fail as missing; without this it could pass for an
    // unchecked item.
    ASSERT_NE(menu.Find(id), nullptr) << id;
    if (menu.IsChecked(id)) checked.push_back(id);
  }
  // The ids were probed in ascending order and the whole list is compared, so an extra check mark
  // fails the test just as a lost one does.
  EXPECT_EQ(checked, (std::vector<int>{40003, 40004, 40008, 40015, 40017, 40021}));
  EXPECT_EQ(Utf8(menu.Find(kCmdDefaultMode)->label), "デフォルト");
  EXPECT_EQ(Utf8(menu.Find(kCmdVolume)->label), "ボリューム");
}

TEST(MenuModel, InsertBeforeFindsTheItemInAnyPopup) {
  MenuModel menu;
  BuildDefaultMenu(menu);
  // Inserting has to raise the revision, so its value is taken before the change.
  uint32_t before = menu.revision();
  ASSERT_TRUE(menu.InsertBefore(kCmdDefaultFont, MenuCommandItem(3, "IPAGothic")));
  EXPECT_GT(menu.revision(), before);
  const MenuItem& fonts = menu.bar()[1];
  ASSERT_EQ(fonts.items.size(), 2u);
  EXPECT_EQ(fonts.items[0].id, 3);
  EXPECT_EQ(fonts.items[1].id, kCmdDefaultFont);
  // No item has the id 12345, so there is no place to insert and the call reports false.
  EXPECT_FALSE(menu.InsertBefore(12345, MenuCommandItem(4, "x")));
}

class MenuCommands : public ::testing::Test {
 protected:
  MenuCommands() : host_(files_, {}), engine_(host_.platform()) {}
  // Hands the command straight to the window procedure, then pumps until no work is left, so that
  // a test sees the settled state as soon as this returns.
  void Choose(int id) {
    WindowProcedure(engine_, {Msg::Command, static_cast<uint32_t>(id), 0});
    while (PumpNoSleep(engine_)) {
    }
  }
  // Members are constructed in declaration order: the host takes the files and the engine takes
  // the host's platform, so these three must stay in this order.
  PosixFiles files_{"/nonexistent-game"};
  HeadlessPlatform host_;
  Engine engine_;
};

TEST_F(MenuCommands, ChecksAndFlagsMoveTogether) {
  struct Case {
    int id;
    // A pointer to member lets one loop read a different window flag for each row.
    int32_t Window::*flag;
    int32_t value;
    // Ids that must be checked and unchecked afterwards; rows with both lists empty test the flag
    // alone.
    std::vector<int> on, off;
  };
  // The rows share one engine, so each starts from the state the row before left. Text speed goes
  // to 0, then 2, then 1, and wave and CD are switched off before on, so the later rows have a
  // real change to make.
  const Case cases[] = {
      {kCmdPageMode, &Window::pageMode, 1, {kCmdPageMode}, {kCmdDefaultMode}},
      {kCmdDefaultMode, &Window::pageMode, 0, {kCmdDefaultMode}, {kCmdPageMode}},
      {kCmdTextSlow, &Window::textSpeed, 0, {kCmdTextSlow}, {kCmdTextNormal, kCmdTextFast}},
      {kCmdTextFast, &Window::textSpeed, 2, {kCmdTextFast}, {kCmdTextSlow, kCmdTextNormal}},
      {kCmdTextNormal, &Window::textSpeed, 1, {kCmdTextNormal}, {kCmdTextSlow, kCmdTextFast}},
      {kCmdWaveOff, &Window::waveOn, 0, {kCmdWaveOff}, {kCmdWaveOn}},
      {kCmdWaveOn, &Window::waveOn, 1, {kCmdWaveOn}, {kCmdWaveOff}},
      {kCmdCdOff, &Window::cdOn, 0, {kCmdCdOff}, {kCmdCdOn}},
      {kCmdCdOn, &Window::cdOn, 1, {kCmdCdOn}, {kCmdCdOff}},
      {kCmdReadSkipOff, &Window::readSkip, 0, {}, {}},
      {kCmdReadSkipOn, &Window::readSkip, 1, {}, {}},
      {kCmdAutoMode, &Window::autoMode, 1, {}, {}},
  };
  Window& w = engine_.window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Choose(c.id);
    EXPECT_EQ(w.*c.flag, c.value);
    for (int id : c.on) EXPECT_TRUE(w.hMenu.IsChecked(id)) << id;
    for (int id : c.off) EXPECT_FALSE(w.hMenu.IsChecked(id)) << id;
  }
}

TEST_F(MenuCommands, PageModeIsIgnoredWhileAnAutomaticClickIsSet) {
  // In the table above the same command sets pageMode to 1; with this flag set, both the mode and
  // its check mark must stay as they were.
  engine_.window.autoClickOn = 1;
  Choose(kCmdPageMode);
  EXPECT_EQ(engine_.window.pageMode, 0);
  EXPECT_TRUE(engine_.window.hMenu.IsChecked(kCmdDefaultMode));
  EXPECT_FALSE(engine_.window.hMenu.IsChecked(kCmdPageMode));
}

TEST_F(MenuCommands, FontItemsMoveTheSingleFontCheck) {
  Window& w = engine_.window;
  // Adds a font item with id 7, so that the command has an item whose check mark can move.
  w.hMenu.InsertBefore(kCmdDefaultFont, MenuCommandItem(7, "face"));
  Choose(7);
  // The window keeps the command id of the chosen item, not its position in the popup.
  EXPECT_EQ(w.currentFontItem, 7);
  EXPECT_TRUE(w.hMenu.IsChecked(7));
  EXPECT_FALSE(w.hMenu.IsChecked(kCmdDefaultFont));
  Choose(kCmdDefaultFont);
  EXPECT_EQ(w.currentFontItem, kCmdDefaultFont);
  EXPECT_FALSE(w.hMenu.IsChecked(7));
  // Identifiers beyond the font list are ignored.
  Choose(39999);
  EXPECT_EQ(w.currentFontItem, kCmdDefaultFont);
}

TEST_F(MenuCommands, VersionAndResetBoxes) {
  Choose(kCmdVersion);
  ASSERT_EQ(host_.shownBoxes().size(), 1u);
  EXPECT_EQ(Utf8(host_.shownBoxes()[0].title), "バージョン情報");
  EXPECT_EQ(host_.shownBoxes()[0].text, "Mavelt Version 2.90\nA player for visual novel scripts");
  Choose(kCmdReset);  // the headless default answer is Yes
  // The host keeps the boxes in the order shown, so the reset question is the second one, at index
  // 1.
  ASSERT_EQ(host_.shownBoxes().size(), 2u);
  EXPECT_EQ(Utf8(host_.shownBoxes()[1].text), "リセットしますか？");
  EXPECT_EQ(Utf8(host_.shownBoxes()[1].title), "リセット確認");
  EXPECT_EQ(engine_.window.resetRequest, 1);
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

TEST(FontMenu, InstalledFixedPitchFacesComeBeforeDefaultAndChooseTheFace) {
  TestGame g;
  g.Script("", "click\nclick\nend\n");
  // Each menu choice comes before the click that lets the script go on: item 0 at 1000, the first
  // click at 1500, item 40004 at 2000, the second click at 2500, then the script ends.
  ASSERT_EQ(g.Run("1000 menu 0\n1500 click 1 1\n2000 menu 40004\n2500 click 1 1\n"), 0);
  const MenuItem& popup = g.engine().window.hMenu.bar()[1];
  std::vector<std::string> labels;
  for (const MenuItem& item : popup.items) labels.push_back(Utf8(item.label));
  // Only a minimum is asked for, because other fonts on the machine may add items; the first and
  // last labels are fixed and the rest are searched for.
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels.front(), "IPAGothic");
  EXPECT_EQ(labels.back(), "デフォルト");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "IPAMincho"), labels.end());
  // IPAPGothic is a proportional face, so it must not be offered.
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "IPAPGothic"), labels.end());
  // Item 0 was chosen, then the default again.
  const TextWindow& t = g.engine().textWindow;
  EXPECT_EQ(Utf8(t.fontFace), "ＭＳ ゴシック");
  EXPECT_EQ(g.engine().window.currentFontItem, kCmdDefaultFont);
  // A second game stops after the first choice, to show that item 0 really changed the face before
  // the default was chosen again.
  TestGame h;
  h.Script("", "click\nend\n");
  ASSERT_EQ(h.Run("1000 menu 0\n1500 click 1 1\n"), 0);
  EXPECT_EQ(Utf8(h.engine().textWindow.fontFace), "IPAGothic");
  EXPECT_TRUE(h.engine().window.hMenu.IsChecked(0));
}

}  // namespace
}  // namespace mavelt::test
