/*
 * Fills a menu model with the start-up menu bar: popups and direct commands, each command item
 * tying a Shift-JIS label to an identifier that RunMenuCommand acts on. The labels are spelt as
 * byte escapes, so their bytes do not depend on the encoding of the source file. A third argument
 * of true checks an item at the start; these marks belong to the menu alone and set nothing in the
 * engine.
 */
#include "ui/default_menu.h"

#include <string_view>

#include "ui/menu_commands.h"

namespace mavelt {

namespace {

// Labels of the default menu bar (Shift-JIS).
constexpr std::string_view kLabelScreen = "\x89\xe6\x96\xca";  // 画面
constexpr std::string_view kLabelFullScreen =
    "\x83t\x83\x8b\x83X\x83N\x83\x8a\x81[\x83\x93";  // フルスクリーン
// The literal is split after \x83 because the next character, E or B, is a hex digit and would be
// taken into the escape.
constexpr std::string_view kLabelWindow =
    "\x83"
    "E\x83"
    "B\x83\x93\x83h\x83"
    "E";                                                            // ウィンドウ
constexpr std::string_view kLabelFont = "\x83t\x83H\x83\x93\x83g";  // フォント
// Split for the same reason: f is a hex digit too, while t or H can follow an escape directly.
constexpr std::string_view kLabelDefault =
    "\x83"
    "f\x83t\x83H\x83\x8b\x83g";                                                  // デフォルト
// \x5c is a trail byte with the value of a backslash; written as an escape it cannot join with
// what follows, as a plain backslash would.
constexpr std::string_view kLabelDisplayMode = "\x95\x5c\x8e\xa6\x8c`\x8e\xae";  // 表示形式
constexpr std::string_view kLabelPerPage =
    "\x88\xea\x83y\x81[\x83W\x82\xb2\x82\xc6";                                 // 一ページごと
constexpr std::string_view kLabelTextSpeed = "\x95\xb6\x8e\x9a\x91\xac\x93x";  // 文字速度
constexpr std::string_view kLabelSlow = "\x92\xe1\x91\xac";                    // 低速
constexpr std::string_view kLabelNormal = "\x95\x81\x92\xca";                  // 普通
constexpr std::string_view kLabelFast = "\x8d\x82\x91\xac";                    // 高速
constexpr std::string_view kLabelVolume = "\x83{\x83\x8a\x83\x85\x81[\x83\x80";  // ボリューム
constexpr std::string_view kLabelOn = "\x83I\x83\x93";                           // オン
constexpr std::string_view kLabelOff = "\x83I\x83t";                             // オフ
constexpr std::string_view kLabelSkip =
    "\x91I\x91\xf0\x8e\x88\x82\xdc\x82\xc5\x90i\x82\xde";  // 選択肢まで進む
constexpr std::string_view kLabelAuto = "\x83I\x81[\x83g\x83\x82\x81[\x83h";  // オートモード
constexpr std::string_view kLabelCdDa = "CD-DA";                              // CD-DA
constexpr std::string_view kLabelCdDrive =
    "\x89\x89\x91t\x83h\x83\x89\x83"
    "C\x83u\x91I\x91\xf0";                                          // 演奏ドライブ選択
constexpr std::string_view kLabelCdPlay = "CD-DA\x8d\xc4\x90\xb6";  // CD-DA再生
constexpr std::string_view kLabelVersion =
    "\x83o\x81[\x83W\x83\x87\x83\x93\x8f\xee\x95\xf1";    // バージョン情報
constexpr std::string_view kLabelQuit = "\x8fI\x97\xb9";  // 終了

}  // namespace

void BuildDefaultMenu(MenuModel& menu) {
  // Clearing first makes a second call rebuild the bar instead of adding to it.
  menu.Clear();
  menu.Append(MenuPopup(kLabelScreen, {MenuCommandItem(kCmdFullScreen, kLabelFullScreen),
                                       MenuCommandItem(kCmdWindowMode, kLabelWindow, true)}));
  // The font list found at start-up goes in front of "デフォルト".
  menu.Append(MenuPopup(kLabelFont, {MenuCommandItem(kCmdDefaultFont, kLabelDefault, true)}));
  // The first item shares its label with the default font item; the identifier tells them apart.
  menu.Append(MenuPopup(kLabelDisplayMode, {MenuCommandItem(kCmdDefaultMode, kLabelDefault, true),
                                            MenuCommandItem(kCmdPageMode, kLabelPerPage)}));
  // RunMenuCommand stores the speed as the distance from kCmdTextSlow, so the three identifiers
  // must stay consecutive to give 0, 1 and 2.
  menu.Append(MenuPopup(kLabelTextSpeed, {MenuCommandItem(kCmdTextSlow, kLabelSlow),
                                          MenuCommandItem(kCmdTextNormal, kLabelNormal, true),
                                          MenuCommandItem(kCmdTextFast, kLabelFast)}));
  menu.Append(MenuPopup(kLabelVolume, {MenuCommandItem(kCmdWaveOn, kLabelOn, true),
                                       MenuCommandItem(kCmdWaveOff, kLabelOff),
                                       MenuCommandItem(kCmdVolume, kLabelVolume)}));
  // RunMenuCommand sets no mark for this item or the next, so they start unchecked and have no
  // partner.
  menu.Append(MenuCommandItem(kCmdSkipToChoice, kLabelSkip));
  menu.Append(MenuCommandItem(kCmdAutoMode, kLabelAuto));
  menu.Append(
      MenuPopup(kLabelCdDa, {MenuCommandItem(kCmdCdDrive, kLabelCdDrive),
                             MenuPopup(kLabelCdPlay, {MenuCommandItem(kCmdCdOn, kLabelOn, true),
                                                      MenuCommandItem(kCmdCdOff, kLabelOff)})}));
  menu.Append(MenuCommandItem(kCmdVersion, kLabelVersion));
  menu.Append(MenuCommandItem(kCmdQuit, kLabelQuit));
}

}  // namespace mavelt
