// The script's menu commands: rebuilding the menu bar, the menu command triggers, the window
// and pointer commands, the settings dialogs and `createdummy`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/bmp.h"
#include "platform/cursor_file.h"
#include "save/save_game.h"
#include "test_game.h"
#include "ui/dialogs.h"
#include "ui/menu_commands.h"

namespace mavelt::test {
namespace {

// The bar as text: "label(id)" for an item (with "*" when checked), "label[...]" for a popup.
std::string Layout(const std::vector<MenuItem>& items) {
  // The recursion gives each popup its own empty string, so the separating space appears only
  // between siblings and the text inside brackets never starts with one. An item in second place
  // of a popup thus reads "外[A(1) B(2)]".
  std::string out;
  for (const MenuItem& item : items) {
    if (!out.empty()) out += " ";
    out += Utf8(item.label);
    // A popup is written without its identifier or check mark, so a row that expects a popup tests
    // only its label, place and contents.
    if (item.popup) {
      out += "[" + Layout(item.items) + "]";
    } else {
      out += "(" + std::to_string(item.id) + (item.checked ? "*" : "") + ")";
    }
  }
  return out;
}

// A row holds the definition lines and the bar they must leave, written as Layout() writes it. The
// start section is a bare `end`, so the bar comes from the definition lines alone.
struct RebuildCase {
  const char* name;
  const char* define;
  const char* layout;
};

TEST(MenuRebuild, ItemsStandWhereInsertmenuPutsThem) {
  // Read each script from its last insertmenu backwards to get the expected text. In the third row
  // 終了 enters the ゲーム popup first, then 版 enters the same popup in front of it, which gives
  // "ゲーム[版(40005) 終了(40001)]".
  const RebuildCase cases[] = {
      {"a system word in any letter case", "resetmenu\ninsertmenu \"やり直し\",ReSeT\n",
       "やり直し(40028)"},
      {"the item inserted last stands leftmost",
       "resetmenu\ninsertmenu \"終わり\",end\ninsertmenu \"全画面\",full\n",
       "全画面(40002) 終わり(40001)"},
      {"a depth fills the popup of the leftmost entry",
       "resetmenu\ninsertmenu \"ゲーム\",sub\ninsertmenu \"終了\",end,1\n"
       "insertmenu \"版\",version , 1\n",
       "ゲーム[版(40005) 終了(40001)]"},
      {"depth two reaches a nested popup",
       "resetmenu\ninsertmenu \"外\",sub\ninsertmenu \"内\",sub,1\ninsertmenu \"自動\",auto,2\n",
       "外[内[自動(40019)]]"},
      {"a depth through an item that is no popup adds nothing",
       "resetmenu\ninsertmenu \"終了\",end\ninsertmenu \"版\",version,1\n", "終了(40001)"},
      {"words without a default item",
       "resetmenu\ninsertmenu \"既読\",kidokuon\n"
       "insertmenu \"速度\",textspeed\ninsertmenu \"自動速度\",autospeed\n",
       "自動速度(40031) 速度(40030) 既読(40025)"},
      {"killmenu 0 removes the leftmost entry",
       "resetmenu\ninsertmenu \"A\",end\ninsertmenu \"B\",sub\nkillmenu 0\n", "A(40001)"},
      {"killmenu past the end changes nothing", "resetmenu\ninsertmenu \"A\",end\nkillmenu 3\n",
       "A(40001)"},
  };
  // Every row needs a game of its own: a second resetmenu within one script ends in an error box,
  // and entries of one row would otherwise stay in the bar of the next.
  for (const RebuildCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    g.Script(c.define, "end\n");
    g.Run();
    // The exit is only expected, not asserted, so a row that fails still lets the remaining rows
    // run. The error message in the output tells why a script stopped early.
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(Layout(g.engine().window.hMenu.bar()), c.layout) << c.name;
  }
}

TEST(MenuRebuild, KillmenuOnTheDefaultBar) {
  TestGame g(TestGame::kInMemory);
  // Each position counts in the bar as the previous line left it. After killmenu 0 nine entries
  // remain, numbered 0 to 8, so killmenu 8 takes the last one and leaves eight.
  g.Script("killmenu 0\nkillmenu 8\n", "end\n");
  g.Run();
  const auto& bar = g.engine().window.hMenu.bar();
  // The size is asserted because front() and back() below need a bar that is not empty.
  ASSERT_EQ(bar.size(), 8u);
  EXPECT_EQ(Utf8(bar.front().label), "フォント");
  EXPECT_EQ(bar.back().id, kCmdVersion);  // 終了 was the ninth entry once 画面 had gone
}

TEST(MenuRebuild, FontPopupEndsWithTheCheckedDefaultItem) {
  TestGame g(TestGame::kInMemory);
  g.Script("resetmenu\ninsertmenu \"字体\",font\n", "end\n");
  g.Run();
  const auto& bar = g.engine().window.hMenu.bar();
  // These assertions stop the test before bar[0] or items.back() could reach into an empty list.
  ASSERT_EQ(bar.size(), 1u);
  ASSERT_TRUE(bar[0].popup);
  ASSERT_FALSE(bar[0].items.empty());
  const MenuItem& last = bar[0].items.back();
  EXPECT_EQ(last.id, kCmdDefaultFont);
  EXPECT_TRUE(last.checked);
  EXPECT_EQ(Utf8(last.label), "デフォルト");
  // The faces above it choose from the face table by their identifiers.
  for (size_t i = 0; i + 1 < bar[0].items.size(); ++i) {
    // The loop bound i + 1 < size leaves out the last entry, the default item checked above, which
    // is not looked up in the face table.
    const MenuItem& font = bar[0].items[i];
    // The item's identifier is itself the key into the table, so the label in the menu and the
    // face it selects have to be the same text.
    EXPECT_EQ(g.engine().textWindow.fontFaceTable.at(font.id), font.label);
  }
}

// `game` ticks a rebuilt menu's items after the settings; the start-up font list is skipped.
TEST(MenuRebuild, GameTicksTheRebuiltItems) {
  // The items come in rival groups: slow and middle text, page and default click, read-only
  // skipping on and off. The expected text has one star in each group, so both a missing tick and
  // a surplus one fail.
  TestGame g(TestGame::kInMemory);
  g.Script(
      "resetmenu\ninsertmenu \"遅\",textslow\ninsertmenu \"中\",textmiddle\n"
      "insertmenu \"頁\",clickpage\ninsertmenu \"通常\",clickdef\ninsertmenu \"既読\",kidokuon\n"
      "insertmenu \"未読\",kidokuoff\n",
      "wait 200\nend\n");
  g.Run();
  EXPECT_EQ(Layout(g.engine().window.hMenu.bar()),
            "未読(40026) 既読(40025*) 通常(40008*) 頁(40007) 中(40015*) 遅(40014)");
  EXPECT_FALSE(g.engine().window.fontMenuPending);
}

TEST(MenuRebuild, DeletemenuLeavesTheWindowWithoutABar) {
  TestGame g(TestGame::kInMemory);
  g.Script("deletemenu\n", "end\n");
  g.Run();
  // The host's view and the engine's own flag are checked separately, since the window could lose
  // its bar without the engine recording it, or the other way round.
  EXPECT_EQ(g.host().menu(), nullptr);
  EXPECT_EQ(g.engine().window.menuDeleted, 1);
  EXPECT_FALSE(g.engine().window.fontMenuPending);
}

// In each row either the definition lines or the start lines are empty, and the other part holds
// the command that fails. Start lines must end with a line break because the test puts `end`
// directly behind them.
struct ErrorCase {
  const char* name;
  const char* define;
  const char* start;
  const char* title;
  const char* message;
};

TEST(MenuCommandErrors, EndInTheirErrorBoxes) {
  const ErrorCase cases[] = {
      {"insertmenu without resetmenu", "insertmenu \"A\",end\n", "", "エラー",
       "resetmenuを使わないとメニューをカスタムできません。"},
      {"a second resetmenu", "resetmenu\nresetmenu\n", "", "エラー",
       "resetmenuは一度だけしか使えません。"},
      {"an unknown customisation word", "resetmenu\ninsertmenu \"A\",nothing\n", "", "エラー",
       "メニューカスタマイズ指定が間違っています。"},
      {"mousecursor with another word", "", "mousecursor on\n", "エラー",
       "mousecursorのパラメータは、offかファイル名です。"},
      {"mousecursor with a missing file", "", "mousecursor \"none.cur\"\n", "エラー",
       "カーソルファイルが見つかりません。"},
      {"isfull without a numeric variable", "", "isfull $0\n", "構文エラー",
       "isfullの引数は数字変数です。"},
      {"getwindowsize's first argument", "", "getwindowsize 3,%1\n", "構文エラー",
       "getwindowsizeの第一引数は数字変数です。"},
      {"getwindowsize's second argument", "", "getwindowsize %0,$1\n", "構文エラー",
       "getwindowsizeの第二引数は数字変数です。"},
  };
  for (const ErrorCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    // The added `end` lets a script whose error does not occur finish normally, which shows up
    // below as exit End instead of Error.
    g.Script(c.define, std::string(c.start) + "end\n");
    g.Run();
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Error) << c.name;
    EXPECT_EQ(g.errorTitle(), c.title) << c.name;
    EXPECT_EQ(g.errorMessage(), c.message) << c.name;
  }
}

// With a null flag the expected value is compared with the variable %0, which the row's own lines
// must then fill. A checkedId of 0 means that no menu item is looked up.
struct TriggerCase {
  const char* name;
  const char* lines;
  int32_t Window::*flag;
  int32_t value;
  int checkedId;
};

TEST(MenuTriggers, RunTheirCommandsWithChecksAndFlags) {
  const TriggerCase cases[] = {
      // The display is back in window mode after the end: isfull tells what it was.
      {"menu_full", "menu_full\nisfull %0\n", nullptr, 1, kCmdFullScreen},
      {"menu_window after menu_full", "menu_full\nmenu_window\nisfull %0\n", nullptr, 0,
       kCmdWindowMode},
      {"menu_click_page", "menu_click_page\n", &Window::pageMode, 1, kCmdPageMode},
      {"menu_click_def after a page mode", "menu_click_page\nmenu_click_def\n", &Window::pageMode,
       0, kCmdDefaultMode},
      {"menu_automode", "menu_automode\n", &Window::autoMode, 1, 0},
      {"menu_cd_off", "menu_cd_off\n", &Window::cdOn, 0, kCmdCdOff},
      {"menu_cd_on after menu_cd_off", "menu_cd_off\nmenu_cd_on\n", &Window::cdOn, 1, kCmdCdOn},
  };
  for (const TriggerCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    g.Script("", std::string(c.lines) + "end\n");
    g.Run();
    const Window& w = g.engine().window;
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    // The pointer to member picks the window field to read. For "menu_full" it is null, so the 1
    // that isfull stored in %0 is compared; for "menu_click_page" w.pageMode is compared with 1.
    EXPECT_EQ(c.flag ? w.*c.flag : g.Num(0), c.value) << c.name;
    // The automode row passes 0 here, so it tests only its flag.
    if (c.checkedId) {
      EXPECT_TRUE(w.hMenu.IsChecked(c.checkedId)) << c.name;
    }
  }
}

TEST(MenuTriggers, MenuEndAsksBeforeItQuitsAndMenuDwavvolOpensTheVolumes) {
  TestGame g(TestGame::kInMemory);
  // The mov lines mark how far the script came: 0 would mean that the first menu_end had already
  // quit, and 2 that the second had not.
  g.Script("", "menu_dwavvol\nmenu_end\nmov %0,1\nmenu_end\nmov %0,2\nend\n");
  // The answers are used up in the order the questions come: cancel closes the volume dialog, no
  // declines the first quit and yes accepts the second. Adding a command that asks something
  // shifts all answers behind it.
  g.Run("0 answer cancel\n0 answer no\n0 answer yes\n");
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.Num(0), 1);  // the first quit was declined
  // The two quit questions do not count among the shown dialogs; only the volume dialog does.
  ASSERT_EQ(g.host().chrome().shownDialogs().size(), 1u);
  EXPECT_EQ(Utf8(g.host().chrome().shownDialogs()[0].title), "ボリュームの設定");
}

// The header is separate from the definition lines because it stands in front of *define, at the
// very start of the script text. The last two fields are the expected %0 and %1.
struct SizeCase {
  const char* name;
  const char* header;
  const char* define;
  const char* lines;
  int32_t first, second;
};

TEST(WindowCommands, GetwindowsizeAndIsfull) {
  const SizeCase cases[] = {
      {"the default screen", "", "", "getwindowsize %0,%1\n", 640, 480},
      {"an 800 x 600 screen", ";mode800\n", "", "getwindowsize %0,%1\n", 800, 600},
      {"limits apply after each store", "", "intlimit 0,0,700\nintlimit 1,0,300\n",
       "getwindowsize %0,%1\n", 640, 300},
      {"window mode, then full screen", "", "", "isfull %0\nmenu_full\nisfull %1\n", 0, 1},
  };
  for (const SizeCase& c : cases) {
    TestGame g(TestGame::kInMemory);
    // The script is put together by hand and written as 0.txt, since Script() takes only
    // definition and start lines and has no place for a header. The `game` line that closes the
    // definitions therefore has to be added here too.
    g.Write("0.txt", Sjis(std::string(c.header) + "*define\n" + c.define + "game\n*start\n" +
                          c.lines + "end\n"));
    g.Run();
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << ": " << g.errorMessage();
    EXPECT_EQ(g.Num(0), c.first) << c.name;
    // In the row with limits the height 480 is cut to 300 by the limit of variable 1, while the
    // width 640 passes the limit of 700 unchanged.
    EXPECT_EQ(g.Num(1), c.second) << c.name;
  }
}

TEST(WindowCommands, MovemousecursorAndMinimizewindowReachTheWindow) {
  TestGame g(TestGame::kInMemory);
  // The second coordinate is written as a sum to show that the command takes a whole expression:
  // 34+1 must arrive as 35.
  g.Script("", "movemousecursor 120,34+1\nminimizewindow\nend\n");
  g.Run();
  int x = 0, y = 0;
  g.host().events().CursorPos(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 35);
  EXPECT_EQ(g.host().events().minimized(), 1);
}

// A .cur file: one entry, a 32 x 32 picture of 24 bits (its left half transparent through the
// mask), hot spot (5, 7).
std::string CursorFile() {
  constexpr int kSide = 32;
  // The picture begins with a 40-byte BITMAPINFOHEADER. With 32 * 32 * 3 = 3072 bytes of colour
  // and 32 * 4 = 128 bytes of mask it comes to 3240 bytes.
  std::string dib(40, '\0');
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    // Cursor and bitmap fields are little-endian, so the low byte goes first, whatever the byte
    // order of the machine running the test.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  put32(dib, 0, 40);
  put32(dib, 4, kSide);
  // The height in a cursor's bitmap header counts the colour rows and the mask rows together,
  // hence 64 for a picture 32 pixels high.
  put32(dib, 8, 2 * kSide);
  dib[12] = 1;
  dib[14] = 24;
  for (int y = 0; y < kSide; ++y) {
    // The length 3 must be given because the literal starts with a zero byte, and a string built
    // from the bare literal would be empty. A row takes 96 bytes, already a multiple of four, so
    // no padding is needed.
    for (int x = 0; x < kSide; ++x) dib += std::string("\x00\x00\xff", 3);  // red
  }
  // The mask has one bit per pixel, so 32 pixels fill four bytes. The two 0xFF bytes cover the
  // left 16 pixels. All rows are alike, so the bottom-up row order of bitmaps plays no part in the
  // expected pixels.
  for (int y = 0; y < kSide; ++y) dib += std::string("\xff\xff\x00\x00", 4);
  // Six bytes of directory header and one 16-byte entry; the picture follows at once, which is why
  // its offset below is 22.
  std::string file(6 + 16, '\0');
  // Type 2 marks a cursor rather than an icon. In a cursor's entry the fields at 10 and 12 hold
  // the hot spot.
  file[2] = 2;
  file[4] = 1;
  file[6] = kSide;
  file[7] = kSide;
  file[10] = 5;
  file[12] = 7;
  put32(file, 14, static_cast<uint32_t>(dib.size()));
  put32(file, 18, 22);
  return file + dib;
}

TEST(PointerCommands, MousecursorSetsThePictureAndOffGivesTheArrowBack) {
  TestGame g(TestGame::kInMemory);
  g.Write("hand.cur", CursorFile());
  g.Script("", "mousecursor \"hand.cur\"\nend\n");
  g.Run();
  const auto& cursor = g.host().events().cursor();
  // The optional must hold a picture before the arrow operator below may be used on it.
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->width, 32);
  EXPECT_EQ(cursor->hotX, 5);
  EXPECT_EQ(cursor->hotY, 7);
  // Pixels are 0xAARRGGBB. Column 0 lies under the mask, so its alpha is 0 while the red stays;
  // column 31 lies in the uncovered half and has full alpha.
  EXPECT_EQ(cursor->pixels[0], 0x00FF0000u);   // masked: transparent
  EXPECT_EQ(cursor->pixels[31], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(g.engine().window.customCursor, 1);

  TestGame off(TestGame::kInMemory);
  off.Write("hand.cur", CursorFile());
  off.Script("", "mousecursor \"hand.cur\"\nmousecursor off\nend\n");
  off.Run();
  EXPECT_FALSE(off.host().events().cursor().has_value());
  EXPECT_EQ(off.engine().window.customCursor, 0);
}

TEST(CursorFile, AnimatedFileGivesItsFirstFrameAndDamageIsRefused) {
  const std::string cur = CursorFile();
  // Builds one RIFF chunk: tag, length as four little-endian bytes, body. A body of odd length
  // gets a padding byte that the length does not count.
  auto chunk = [](const std::string& tag, const std::string& body) {
    std::string c = tag;
    for (int i = 0; i < 4; ++i) c += static_cast<char>(body.size() >> (8 * i));
    return c + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
  };
  // The cursor file sits two levels deep: an icon chunk inside a LIST chunk whose body starts with
  // the type "fram".
  const std::string list = chunk("LIST", "fram" + chunk("icon", cur));
  // Four spaces fill the place of the RIFF size and the anih body is all zero, so the test also
  // requires that the first frame is found without correct values there.
  std::string ani = "RIFF    ACON" + chunk("anih", std::string(36, '\0')) + list;
  auto decode = [](const std::string& s) {
    return DecodeCursorFile(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  auto frame = decode(ani);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->hotY, 7);

  struct Damaged {
    const char* name;
    std::string bytes;
  };
  // Only the low byte of the offset changes, from 22 to 127. Together with the picture's 3240
  // bytes that ends at 3367, behind the 3262 bytes of the file.
  std::string pastEnd = cur;
  pastEnd[18] = '\x7f';  // the picture's offset beyond the file
  // The four bytes after the 22-byte directory are replaced, not inserted, so the length and the
  // directory entry still fit and only the picture's format is left as a reason to refuse it.
  std::string png = cur.substr(0, 22) + "\x89PNG" + cur.substr(26);
  const Damaged damaged[] = {
      {"empty", ""},
      {"cut in the directory", cur.substr(0, 10)},
      {"cut in the picture", cur.substr(0, 100)},
      {"picture offset past the end", pastEnd},
      {"a PNG picture", png},
      {"an animated file cut in its list", ani.substr(0, ani.size() - 200)},
  };
  // In the last row the cut of 200 bytes falls within the icon's 3262 bytes, so the chunk lengths
  // promise more than the file holds.
  for (const Damaged& d : damaged) EXPECT_FALSE(decode(d.bytes).has_value()) << d.name;
}

TEST(SettingsDialogs, TextSpeedClampsAndStoresTheSlider) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "!sd\nwait 1000\nend\n");
  g.Run("10 menu 40030\n");
  // The menu's speed (-1) lies outside 0-100: it becomes 0, then the closed slider's value.
  EXPECT_EQ(g.engine().textWindow.charDelay, 0);
  EXPECT_EQ(g.engine().text.writer.speedTable[0], 0);

  TestGame moved(TestGame::kInMemory);
  moved.Script("", "wait 1000\nend\n");
  // The first line picks the menu item 40030, the text speed; the second moves control 1006 of the
  // dialog to 35. The speed table's first entry must follow the current delay, so both are
  // compared.
  moved.Run("10 menu 40030\n20 answer 1006=35\n");
  EXPECT_EQ(moved.engine().textWindow.charDelay, 35);
  EXPECT_EQ(moved.engine().text.writer.speedTable[0], 35);
  ASSERT_EQ(moved.host().chrome().shownDialogs().size(), 1u);
  EXPECT_EQ(Utf8(moved.host().chrome().shownDialogs()[0].title), "文字表示設定");
}

TEST(SettingsDialogs, AutoSpeedWithoutARangeSetsZero) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "wait 1000\nend\n");
  // The slider is asked for 500, yet the time becomes 0 because the script sets no range. The
  // cancel test further down sets one with automode_time2 and finds 2000.
  g.Run("10 menu 40031\n20 answer 1006=500\n");
  EXPECT_EQ(g.engine().text.autoModeTime, 0);
}

TEST(SettingsDialogs, VolumeSlidersStoreTheAttenuations) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "wait 1000\nend\n");
  // Controls 1006, 1007 and 1008 are the voice, effect and music sliders. The 150 for music is out
  // of range on purpose and must be stored as 100.
  g.Run("10 menu 40024\n20 answer 1006=30 1007=40 1008=150\n");
  const PersistedSettings& p = g.engine().persisted;
  EXPECT_EQ(p.voiceAttenuation, 30);
  EXPECT_EQ(p.effectAttenuation, 40);
  EXPECT_EQ(p.musicAttenuation, 100);  // the slider ends at silent
  // The music value is also held in the shared audio state, so the stored setting alone would not
  // prove that the slider reached it.
  EXPECT_EQ(g.engine().audio.shared->musicAttenuation.load(), 100);

  // Without the music slider only the other two move.
  TestGame narrow(TestGame::kInMemory);
  narrow.Script("delbgmvol\n", "bgmvol 80\nwait 1000\nend\n");
  // The answer still names 1008, but the dialog has no such slider after delbgmvol. The music
  // keeps 100 - 80 = 20 from the script's bgmvol.
  narrow.Run("10 menu 40024\n20 answer 1006=10 1008=0\n");
  EXPECT_EQ(narrow.engine().persisted.voiceAttenuation, 10);
  EXPECT_EQ(narrow.engine().persisted.musicAttenuation, 20);
  ASSERT_EQ(narrow.host().chrome().shownDialogs().size(), 1u);
  EXPECT_EQ(narrow.host().chrome().shownDialogs()[0].width, 140);
}

TEST(SettingsDialogs, VolumeSlidersShowTheVolumesAndCancelPutsThemBack) {
  // The script's volumes 70, 55 and 40 are attenuations 30, 45 and 60.
  struct Case {
    const char* name;
    const char* answer;
    int32_t voice, effect, music;
  };
  // The sliders count attenuation, not volume: 1006=0 makes the voice loudest and 1007=100
  // silences the effects. In the second row the sliders move before Cancel, so the values must be
  // brought back, not merely left alone.
  const Case cases[] = {
      {"OK keeps the moved sliders", "1006=0 1007=100 1008=5 ok", 0, 100, 5},
      {"Cancel puts the volumes back", "1006=0 1007=100 1008=5 cancel", 30, 45, 60},
      {"Cancel without a move changes nothing", "cancel", 30, 45, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g(TestGame::kInMemory);
    g.Script("", "voicevol 70\nsevol 55\nbgmvol 40\nwait 1000\nend\n");
    g.Run(std::string("10 menu 40024\n20 answer ") + c.answer + "\n");
    const Engine& e = g.engine();
    EXPECT_EQ(e.persisted.voiceAttenuation, c.voice);
    EXPECT_EQ(e.persisted.effectAttenuation, c.effect);
    EXPECT_EQ(e.persisted.musicAttenuation, c.music);
    // Both shared music values are compared, as restoring only one of them on Cancel would leave
    // the shared state at odds with the stored setting.
    EXPECT_EQ(e.audio.shared->musicAttenuation.load(), c.music);
    EXPECT_EQ(e.audio.shared->musicBaseAttenuation.load(), c.music);
  }

  // Unmoved, each slider stands at its attenuation and reads as the volume; OK and Cancel end
  // the dialog.
  TestGame g(TestGame::kInMemory);
  g.Script("", "voicevol 70\nsevol 55\nbgmvol 40\nwait 1000\nend\n");
  g.Run("10 menu 40024\n20 answer ok\n");
  ASSERT_EQ(g.host().chrome().shownDialogs().size(), 1u);
  const DialogModel& d = g.host().chrome().shownDialogs()[0];
  std::string sliders, buttons;
  for (const DialogControl& c : d.controls) {
    if (c.kind == DialogControlKind::Slider) {
      // Writes the stored position and the number shown to the player; the two add up to 100, as
      // in 30/70 for the voice.
      sliders +=
          Utf8(c.label) + " " + std::to_string(c.value) + "/" + std::to_string(c.Shown()) + " ";
    } else if (c.kind == DialogControlKind::Button) {
      buttons += Utf8(c.label) + (c.accepts ? "(accepts) " : " ");
    }
  }
  EXPECT_EQ(sliders, "ボイス 30/70 効果音 45/55 ＢＧＭ 60/40 ");
  EXPECT_EQ(buttons, "OK(accepts) ｷｬﾝｾﾙ ");
}

TEST(SettingsDialogs, SpeedDialogsKeepTheirValueOnCancel) {
  TestGame g(TestGame::kInMemory);
  const char* define = "settextspeed 0,100\nautomode_time2 100,2000,5000\n";
  const char* game = "textspeed 10,20,30\nwait 1000\nend\n";
  // This game runs the same script without opening a dialog and supplies the expected speeds, so
  // the test need not know which delay the script's textspeed line leads to.
  TestGame untouched(TestGame::kInMemory);
  untouched.Script(define, game);
  untouched.Run();
  g.Script(define, game);
  // Both sliders are moved before the cancel, to 35 and 4000, so a dialog that stored its value
  // while moving and did not restore it would fail here.
  g.Run("10 menu 40030\n20 answer 1006=35 cancel\n30 menu 40031\n40 answer 1006=4000 cancel\n");
  EXPECT_EQ(g.engine().textWindow.charDelay, untouched.engine().textWindow.charDelay);
  EXPECT_EQ(g.engine().text.writer.speedTable[0], untouched.engine().text.writer.speedTable[0]);
  EXPECT_EQ(g.engine().text.autoModeTime, 2000);
  const auto& shown = g.host().chrome().shownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  for (const DialogModel& d : shown) {
    // The count is asserted before the buttons are read by index: 1 is the one that accepts, 2 the
    // one that does not.
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_TRUE(d.controls[1].accepts);
    EXPECT_FALSE(d.controls[2].accepts);
  }
}

TEST(SettingsDialogs, CdDriveOkChoosesTheDefaultDrive) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "end\n");
  // The answers are left for the dialogs opened after the run.
  g.Run("9000 answer 1003=0 cancel\n9000 answer 1003=0 ok\n");
  Engine& e = g.engine();
  // A drive is set by hand first, so that the cancelled dialog has something to keep and the
  // confirmed one something to replace. Both answers choose entry 0 and differ only in the button.
  e.persisted.cdDrive = "Q:\\";
  RunCdDriveDialog(e);
  EXPECT_EQ(e.persisted.cdDrive, "Q:\\");
  RunCdDriveDialog(e);
  EXPECT_EQ(e.persisted.cdDrive, "");
  const auto& shown = g.host().chrome().shownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Utf8(shown[0].title), "ＣＤドライブ選択");
  EXPECT_EQ(Utf8(shown[0].controls[0].entries[0]), "デフォルト");
}

TEST(SaveLoadDialog, SavesIntoTheChosenSlotAndLoadsOnlyTakenOnes) {
  // This game is not created with kInMemory because the test opens the saved slot through
  // std::ifstream.
  TestGame g;
  g.Script("", "mov %0,7\nend\n");
  // The answers are left for the dialogs opened after the run.
  g.Run("9000 answer ok\n9000 answer 1004=2\n9000 answer 1004=4\n9000 answer 1004=2 cancel\n");
  Engine& e = g.engine();
  EXPECT_FALSE(RunSaveLoadDialog(e, true));  // OK without a chosen slot
  EXPECT_TRUE(RunSaveLoadDialog(e, true));   // the third slot
  // List entries count from 0 and save slots from 1, so the answer 1004=2 lands in slot 3.
  EXPECT_TRUE(std::ifstream(SaveSlotPath(e, 3)).good());
  EXPECT_FALSE(RunSaveLoadDialog(e, false));  // the fifth slot is empty
  // The answer picks the slot saved above, which could be loaded, so only the cancel can account
  // for the refusal.
  EXPECT_FALSE(RunSaveLoadDialog(e, false));  // cancelled
  const auto& shown = g.host().chrome().shownDialogs();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(Utf8(shown[0].title), "セーブメニュー");
  EXPECT_EQ(Utf8(shown[2].title), "ロードメニュー");
  // The list shows the slots as the slot screens do; the saved one with its date.
  ASSERT_EQ(shown[2].controls[0].entries.size(), 9u);
  EXPECT_EQ(Utf8(shown[2].controls[0].entries[0]), "しおり１　－－－－－－－－－－－－");
  EXPECT_NE(Utf8(shown[2].controls[0].entries[2]).find("月"), std::string::npos);
  EXPECT_EQ(Utf8(shown[2].controls[1].label), "ロード");
}

TEST(Createdummy, WritesAWhitePictureWithItsNameInBlack) {
  TestGame g;
  g.Script("createdummy \"ph.bmp\"\n", "end\n");
  g.Run();
  std::ifstream in(g.dir() + "/ph.bmp", std::ios::binary);
  ASSERT_TRUE(in.good());
  // The braces stand for the default iterator, which marks the end of the stream.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  Surface s;
  ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), s));
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 480);
  // Counts the dark pixels in rows y0 up to but not including y1. Rows hold three bytes per pixel,
  // and one of them is enough to tell black from white.
  auto dark = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = s.Row(y);
      for (int x = 0; x < 640; ++x) n += row[3 * x] < 128;
    }
    return n;
  };
  // The areas above and below the text must have no dark pixel at all, which pins the name to rows
  // 180 to 279.
  EXPECT_EQ(dark(0, 180), 0);
  EXPECT_EQ(dark(280, 480), 0);
  EXPECT_GT(dark(180, 280), 1000);  // six characters 100 pixels high
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

// The engine starts again after `definereset`: the font list is not added a second time.
TEST(MenuRebuild, FontListOnceAcrossARestart) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "wait 100\nend\n");
  g.Run("50 menu 40004\n");
  BuildFontMenu(g.engine());  // as the next engine start does
  // The font popup is the second entry of the default bar; killmenu 0 brings it to the front in
  // the test of the default bar.
  const MenuItem& fonts = g.engine().window.hMenu.bar().at(1);
  std::vector<int> ids;
  for (const MenuItem& item : fonts.items) ids.push_back(item.id);
  // Sorting brings equal identifiers next to each other, so adjacent_find returns the end only if
  // no face was added twice.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  // The default item must still be last: a second build that appended faces behind it would break
  // the order the font popup test relies on.
  EXPECT_EQ(fonts.items.back().id, kCmdDefaultFont);
}

}  // namespace
}  // namespace mavelt::test
