/*
 * Message and label texts kept as raw Shift-JIS bytes, so that they do not depend on the encoding
 * of the source file. A hex escape takes in every hex digit that follows it, so a literal is
 * broken off wherever the next byte is written as a letter from A to F in either case. Sizes count
 * bytes, not characters: the three characters of kLabelSave make 6.
 */
#pragma once

// Texts of the menu customisation, the pointer and window commands and the settings dialogs
// (Shift-JIS), beside the readable form.

#include <string_view>

namespace mavelt::menu_sjis {

// The closing full stop is 0x81 0x42, and 0x42 is "B": unbroken, "\x81B" would be read as one
// oversized escape. The "x" after "\x93" is no hex digit and can stay.
inline constexpr std::string_view kMsgResetmenuOnce =
    "resetmenu\x82\xcd\x88\xea\x93x\x82\xbe\x82\xaf\x82\xb5\x82\xa9\x8eg\x82\xa6\x82\xdc\x82\xb9"
    "\x82\xf1\x81"
    "B";  // resetmenuは一度だけしか使えません。
inline constexpr std::string_view kMsgCustomiseNeedsResetmenu =
    "resetmenu\x82\xf0\x8eg\x82\xed\x82\xc8\x82\xa2\x82\xc6\x83\x81\x83j\x83\x85\x81["
    "\x82\xf0\x83J\x83X\x83^\x83\x80\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";  // resetmenuを使わないとメニューをカスタムできません。
inline constexpr std::string_view kMsgBadCustomisation =
    "\x83\x81\x83j\x83\x85\x81[\x83J\x83X\x83^\x83}\x83"
    "C\x83Y\x8ew\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";  // メニューカスタマイズ指定が間違っています。
// The "A" before "off" is the second byte of the Japanese comma (0x81 0x41), not part of the word.
inline constexpr std::string_view kMsgMousecursorParameter =
    "mousecursor\x82\xcc\x83p\x83\x89\x83\x81\x81[\x83^\x82\xcd\x81"
    "Aoff\x82\xa9\x83t\x83@\x83"
    "C\x83\x8b\x96\xbc\x82\xc5\x82\xb7\x81"
    "B";  // mousecursorのパラメータは、offかファイル名です。
// The second byte of "ソ" is 0x5C, the backslash, and is written as an escape because a bare one
// would start an escape sequence.
inline constexpr std::string_view kMsgCursorFileMissing =
    "\x83J\x81[\x83\x5c\x83\x8b\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";  // カーソルファイルが見つかりません。
inline constexpr std::string_view kMsgIsfullVariable =
    "isfull\x82\xcc\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94\x82\xc5\x82\xb7\x81"
    "B";  // isfullの引数は数字変数です。
// `getwindowsize` has a text for each argument, so the player can tell which of the two was no
// numeric variable.
inline constexpr std::string_view kMsgGetwindowsizeFirst =
    "getwindowsize\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // getwindowsizeの第一引数は数字変数です。
inline constexpr std::string_view kMsgGetwindowsizeSecond =
    "getwindowsize\x82\xcc\x91\xe6\x93\xf1\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // getwindowsizeの第二引数は数字変数です。
// The full-width letters end in 0x62 and 0x63, "b" and "c", which are both hex digits and so force
// a break each.
inline constexpr std::string_view kTitleCdDrive =
    "\x82"
    "b\x82"
    "c\x83h\x83\x89\x83"
    "C\x83u\x91I\x91\xf0";  // ＣＤドライブ選択
inline constexpr std::string_view kTitleVolume =
    "\x83{\x83\x8a\x83\x85\x81[\x83\x80\x82\xcc\x90\xdd\x92\xe8";  // ボリュームの設定
inline constexpr std::string_view kTitleTextSpeed =
    "\x95\xb6\x8e\x9a\x95\x5c\x8e\xa6\x90\xdd\x92\xe8";  // 文字表示設定
inline constexpr std::string_view kTitleAutoSpeed =
    "\x83I\x81[\x83g\x83\x82\x81[\x83h\x91\xac\x93x\x90\xdd\x92\xe8";  // オートモード速度設定
inline constexpr std::string_view kTitleSaveMenu =
    "\x83Z\x81[\x83u\x83\x81\x83j\x83\x85\x81[";  // セーブメニュー
inline constexpr std::string_view kTitleLoadMenu =
    "\x83\x8d\x81[\x83h\x83\x81\x83j\x83\x85\x81[";  // ロードメニュー
// Label of the item with identifier 40004 that `insertmenu` puts after the installed faces in a
// font popup.
inline constexpr std::string_view kLabelDefault =
    "\x83"
    "f\x83t\x83H\x83\x8b\x83g";  // デフォルト
inline constexpr std::string_view kLabelVoice =
    "\x83{\x83"
    "C\x83X";                                                                  // ボイス
inline constexpr std::string_view kLabelEffects = "\x8c\xf8\x89\xca\x89\xb9";  // 効果音
// "a" and "f" need a break before them; "l", the second byte of the last letter, is no hex digit
// and does not.
inline constexpr std::string_view kLabelMusic =
    "\x82"
    "a\x82"
    "f\x82l";  // ＢＧＭ
// 0x5C turns up again as a second byte, here in "表", and has to stay an escape.
inline constexpr std::string_view kLabelDisplaySpeed = "\x95\x5c\x8e\xa6\x91\xac\x93x";  // 表示速度
inline constexpr std::string_view kLabelAutoSpeed =
    "\x83I\x81[\x83g\x83\x82\x81[\x83h\x91\xac\x93x";                 // オートモード速度
inline constexpr std::string_view kLabelFast = "\x91\xac\x82\xa2";    // 速い
inline constexpr std::string_view kLabelSlow = "\x92x\x82\xa2";       // 遅い
inline constexpr std::string_view kLabelSave = "\x83Z\x81[\x83u";     // セーブ
inline constexpr std::string_view kLabelLoad = "\x83\x8d\x81[\x83h";  // ロード
// Half-width katakana take one byte each, so these five characters are 5 bytes long.
inline constexpr std::string_view kLabelCancel = "\xb7\xac\xdd\xbe\xd9";  // ｷｬﾝｾﾙ
inline constexpr std::string_view kLabelOk = "OK";                        // OK

}  // namespace mavelt::menu_sjis
