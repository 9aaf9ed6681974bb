#pragma once

// The plug-in commands' texts in Shift-JIS, each with the readable text beside it.

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kMsgBadExecDll =
    "exec_dll\x82\xd6\x82\xcc"
    "DLL\x8ew\x92\xe8\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";  // exec_dllへのDLL指定が不正です
inline constexpr std::string_view kMsgBadLayerNumber =
    "\x83\x8c\x83"
    "C\x83\x84\x94\xd4\x8d\x86\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";  // レイヤ番号が不正です
inline constexpr std::string_view kMsgLayerHasNoMessage =
    "\x82\xbb\x82\xcc\x83\x8c\x83"
    "C\x83\x84\x82\xc9\x82\xcd\x83\x81\x83"
    "b\x83Z\x81[\x83W\x8a\xd6\x90\x94\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";  // そのレイヤにはメッセージ関数がありません。

}  // namespace mavelt::text_sjis
