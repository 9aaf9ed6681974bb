#pragma once

// Shift-JIS texts of the effect runner and the effect commands, as escaped literals beside
// their readable form (tools/sjis_literal.py makes new ones).

#include <string_view>

namespace mavelt::text_sjis {

inline constexpr std::string_view kTitleParameter =
    "\x83p\x83\x89\x83\x81\x81[\x83^\x83G\x83\x89\x81[";  // パラメータエラー
inline constexpr std::string_view kMsgEffectNoMask =
    "\x83G\x83t\x83"
    "F\x83N\x83g\x82\xcc\x8eO\x94\xd4\x96\xda\x82\xcc\x89\xe6\x91\x9c\x8ew\x92\xe8\x82\xaa\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";  // エフェクトの三番目の画像指定がありません。
inline constexpr std::string_view kMsgBadEffectType =
    "\x95s\x90\xb3\x82\xc8\x83G\x83t\x83"
    "F\x83N\x83g\x94\xd4\x8d\x86\x82\xc5\x82\xb7\x81"
    "BEFFECT\x96\xbd\x97\xdf\x82\xf0\x83`\x83"
    "F\x83"
    "b\x83N\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";  // 不正なエフェクト番号です。EFFECT命令をチェックしてください。
inline constexpr std::string_view kMsgBadEffectDll =
    "\x83G\x83t\x83"
    "F\x83N\x83g\x82\xc9\x8ew\x92\xe8\x82\xb5\x82\xbd"
    "DLL\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";  // エフェクトに指定したDLLが不正です
inline constexpr std::string_view kMsgEffectNumberRange =
    "effect\x96\xbd\x97\xdf\x82\xcc\x91\xe6\x88\xea\x83p\x83\x89\x83\x81\x81[\x83^\x82\xcd"
    "2\x81`255\x82\xc5\x82\xb7\x81"
    "B";  // effect命令の第一パラメータは2～255です。
inline constexpr std::string_view kMsgGetEffectSpeedArgument =
    "geteffectspeed\x82\xcc\x91\xe6\x88\xea\x88\xf8\x90\x94\x82\xcd\x90\x94\x8e\x9a\x95\xcf\x90\x94"
    "\x82\xc5\x82\xb7\x81"
    "B";  // geteffectspeedの第一引数は数字変数です。

}  // namespace mavelt::text_sjis
