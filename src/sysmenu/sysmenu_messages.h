#pragma once

// Shift-JIS texts of the right-click system menu, as escaped literals beside their readable
// form (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::sysmenu_sjis {

inline constexpr std::string_view kMsgRmenuParameter =
    "rmenu\x96\xbd\x97\xdf\x82\xd6\x82\xcc\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x8a\xd4\x88\xe1"
    "\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";  // rmenu命令へのパラメータが間違っています。
inline constexpr std::string_view kMsgRgosubOverflow =
    "rgosub\x8f\x88\x97\x9d\x82\xcc\x82\xb9\x82\xa2\x82\xc5\x83X\x83^\x83"
    "b\x83N\x82\xaa\x88\xec\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";  // rgosub処理のせいでスタックが溢れました。

// Slot screens.
inline constexpr std::string_view kDefaultSaveTitle =
    "\x81\x83\x83Z\x81[\x83u\x81\x84";  // ＜セーブ＞
inline constexpr std::string_view kDefaultLoadTitle =
    "\x81\x83\x83\x8d\x81[\x83h\x81\x84";                                         // ＜ロード＞
inline constexpr std::string_view kDefaultSlotName = "\x82\xb5\x82\xa8\x82\xe8";  // しおり
inline constexpr std::string_view kEmptySlot =
    "\x81|\x81|\x81|\x81|\x81|\x81|\x81|\x81|\x81|\x81|\x81|\x81|";  // －－－－－－－－－－－－
// Month, day, hour and minute of a slot's file (widened to full-width digits and spaces).
inline constexpr std::string_view kFmtSlotDate =
    "%2d\x8c\x8e%2d\x93\xfa%2d\x8e\x9e%02d\x95\xaa";          // %2d月%2d日%2d時%02d分
inline constexpr std::string_view kFullWidthSpace = "\x81@";  // 　
inline constexpr std::string_view kFullWidthZero = "\x82O";   // ０

// Questions.
inline constexpr std::string_view kFmtLoadQuestion =
    "%s\x82\xf0\x83\x8d\x81[\x83h\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";  // %sをロードします。よろしいですか？
inline constexpr std::string_view kFmtSaveQuestion =
    "%s\x82\xc9\x83Z\x81[\x83u\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";  // %sにセーブします。よろしいですか？
inline constexpr std::string_view kResetQuestion =
    "\x83\x8a\x83Z\x83"
    "b\x83g\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";  // リセットします。よろしいですか？
inline constexpr std::string_view kEndQuestion =
    "\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81H";  // 終了します。よろしいですか？
inline constexpr std::string_view kAnswerYes = "\x82\xcd\x82\xa2\x81@";    // はい　
inline constexpr std::string_view kAnswerNo = "\x82\xa2\x82\xa2\x82\xa6";  // いいえ

}  // namespace mavelt::sysmenu_sjis
