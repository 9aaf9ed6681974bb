/*
 * Callers such as the writer pass these byte views to ReportFatalError. A C++ hex escape takes in
 * every hex digit after it, so a literal is cut wherever a plain 0-9, A-F or a-f follows an
 * escape; keep the cuts when editing.
 */
#pragma once

// Shift-JIS texts of the text window, its glyph renderer and the text-button commands, as
// escaped literals beside their readable form (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kTitleErrorBang = "\x83G\x83\x89\x81[\x81I";  // エラー！
// ウ is 83 45, and 45 is the letter E: uncut, \x83E would be one escape, too large for a char.
inline constexpr std::string_view kMsgCellOutsideWindow =
    "\x95\xb6\x8e\x9a\x82\xaa\x83"
    "E\x83"
    "B\x83\x93\x83h\x83"
    "E\x82\xa9\x82\xe7\x82\xcd\x82\xdd\x8fo\x82\xdc\x82\xb5\x82\xbd";  // 文字がウィンドウからはみ出ました
// 表 (95 5c) ends in the backslash byte, so that byte stays escaped. Writer::Cell reports this
// before recording or drawing, but ruby readings return ahead of the check.
inline constexpr std::string_view kMsgTextModeOff =
    "textmode\x82\xaa\x94\xf1\x95\x5c\x8e\xa6\x90\xdd\x92\xe8\x82\xc8\x82\xcc\x82\xc9\x95\xb6\x8e"
    "\x9a\x82\xf0\x8f\x91\x82\xb1\x82\xa4\x82\xc6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";  // textmodeが非表示設定なのに文字を書こうとしました。
inline constexpr std::string_view kMsgSetwindowGrid =
    "setwindow\x82\xcc\x8f"
    "c\x89\xa1\x95\xb6\x8e\x9a\x90\x94\x8ew\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82"
    "\xa2\x82\xdc\x82\xb7\x81"
    "B";  // setwindowの縦横文字数指定が間違っています。
// The writer's `&n` reports this when n reaches kColorTableSize; its digits carry no sign, so it
// tests no lower bound.
inline constexpr std::string_view kMsgSetcolorIndex =
    "setcolor\x82\xcc\x94\xd4\x8d\x86\x82\xcd"
    "0-255\x82\xc5\x82\xb7";  // setcolorの番号は0-255です
inline constexpr std::string_view kMsgSpfontArgument =
    "spfont\x82\xcc\x88\xf8\x90\x94\x82\xcd\x81"
    "A\x95\xb6\x8e\x9a\x97\xf1\x82\xe0\x82\xb5\x82\xad\x82\xcd"
    "clear\x82\xc5\x82\xb7\x81"
    "B";  // spfontの引数は、文字列もしくはclearです。
inline constexpr std::string_view kMsgCursorNumber =
    "\x83J\x81[\x83\x5c\x83\x8b\x82\xcd\x82O\x81i\x92\xca\x8f\xed\x81j\x82\xc6\x82P\x81i\x83N\x83"
    "\x8a\x83"
    "b\x83N\x8f\xc1\x8b\x8e\x97p\x81j\x82\xc5\x82\xb7\x81"
    "B";  // カーソルは０（通常）と１（クリック消去用）です。
inline constexpr std::string_view kMsgTextbtnwaitArgument =
    "textbtnwait\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // textbtnwaitの第一引数は数字変数です。
// １ is 82 50: P is no hex digit, so only the B of 。 (81 42) needs a cut.
inline constexpr std::string_view kMsgGettextbtnstrArgument =
    "gettextbtnstr\x82\xcc\x91\xe6\x82P\x88\xf8\x90\x94\x82\xcd\x95\xb6\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // gettextbtnstrの第１引数は文字変数です。
inline constexpr std::string_view kDefaultClickCursor = ":l/3,160,2;cursor0.bmp";
inline constexpr std::string_view kDefaultPageCursor = ":l/3,160,2;cursor1.bmp";

}  // namespace mavelt::text_sjis
